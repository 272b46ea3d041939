#pragma once

// Small builders shared by the playback tests: slot audio made in memory, with the measured values a test
// wants to see, and a way to poison the engine's locks as a failure inside them would.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "audio/playback/engine.h"
#include "audio/playback/runtime.h"

namespace sonvira::audio {

inline MeasuredSlotAudio slot_audio(std::vector<float> samples, std::uint32_t rate, std::uint16_t channels,
                                    std::optional<double> integrated_lufs = std::nullopt,
                                    std::string path = "/music/take.wav") {
  SlotAudio audio;
  audio.sample_rate = rate;
  audio.channels = channels;
  audio.duration_seconds = static_cast<double>(samples.size() / channels) / rate;
  audio.integrated_lufs = integrated_lufs;
  audio.sample_peak = 0.5;
  audio.rms_dbfs = -9.03;
  audio.true_peak_dbtp = -6.02;
  audio.samples = std::make_shared<const std::vector<float>>(std::move(samples));
  return {std::move(path), std::move(audio)};
}

// `seconds` of a constant value on every channel.
inline MeasuredSlotAudio constant_audio(double seconds, std::uint32_t rate = 48000,
                                        std::uint16_t channels = 2,
                                        std::optional<double> integrated_lufs = std::nullopt) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  return slot_audio(std::vector<float>(frames * channels, 0.25f), rate, channels, integrated_lufs);
}

struct PlaybackEngineTestAccess {
  static void poison_runtime(PlaybackEngine& engine) {
    try {
      auto guard = engine.runtime_->lock();
      throw std::runtime_error("failure while holding the runtime lock");
    } catch (const std::runtime_error&) {
    }
  }
  static void poison_stream_holder(PlaybackEngine& engine) {
    try {
      auto guard = engine.stream_.lock();
      throw std::runtime_error("failure while holding the stream holder");
    } catch (const std::runtime_error&) {
    }
  }
  static unsigned output_channels(PlaybackEngine& engine) {
    return (*engine.runtime_->lock())->output_channels();
  }
  static std::uint32_t output_sample_rate(PlaybackEngine& engine) {
    return (*engine.runtime_->lock())->output_sample_rate();
  }
  // Holds the runtime lock as a long command would.
  static auto hold_runtime(PlaybackEngine& engine) { return engine.runtime_->lock(); }
};

}  // namespace sonvira::audio
