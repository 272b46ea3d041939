#pragma once

// The level and loudness meter of a slot load, beside the decoder that fills the slot. It reads the samples
// where the decoder keeps them (nothing is copied into a ring, the decoder never waits for it and never
// wakes it), in blocks of kBlockFrames whole frames: on the decoding thread itself with no worker threads,
// else on threads of its own, the loudness, the sample sums and the true peak (shared out, each of its
// threads taking every n-th block) apart. A thread that has caught up with the decoder sleeps briefly and
// looks again. Every part of the meter sees exactly the blocks the one-thread meter is fed, so
// the levels are the same bit for bit however many threads run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "audio/decode/decode_audio_file.h"
#include "codec/records/analysis_result.h"

namespace sonvira::audio {

class SlotMeter final : public DecodeListener {
 public:
  // Frames per block the meter is fed.
  static constexpr std::size_t kBlockFrames = 4096;

  // At most four worker threads are used; more are taken as four.
  explicit SlotMeter(unsigned worker_threads);
  SlotMeter(const SlotMeter&) = delete;
  SlotMeter& operator=(const SlotMeter&) = delete;
  // Stops the threads at once: a decode that failed leaves nothing running.
  ~SlotMeter() override;

  void begin(std::uint32_t sample_rate, std::uint16_t channels) override;
  void stored(const float* kept, std::size_t count) override;
  void release() override;

  // Once the decode has ended: measures the rest of `samples` (every sample of the decode, where they now
  // lie) and gives the meter's result, or none when the decode gave no format.
  std::optional<codec::AudioAnalysisResult> finish(std::span<const float> samples);

 private:
  class Threads;
  unsigned worker_threads_;
  std::unique_ptr<Threads> threads_;
};

}  // namespace sonvira::audio
