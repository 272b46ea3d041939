#include "audio/playback/engine.h"

#include <utility>

#include "audio/playback/output.h"

namespace sonvira::audio {

PlaybackEngine::PlaybackEngine() : runtime_(std::make_shared<SharedPlaybackRuntime>()) {}

// The stream goes first: closing it joins the device thread, whose callbacks hold their own runtime
// reference.
PlaybackEngine::~PlaybackEngine() = default;

template <typename Change>
PlaybackResult PlaybackEngine::change(Change&& change) {
  auto runtime = runtime_->lock();
  if (!runtime) return std::unexpected(std::string(kPlaybackRuntimeLockPoisoned));
  std::forward<Change>(change)(**runtime);
  return (*runtime)->snapshot();
}

PlaybackResult PlaybackEngine::state() {
  return change([](PlaybackRuntime&) {});
}

PlaybackResult PlaybackEngine::clear_slot(PlaybackSlotId slot) {
  return change([slot](PlaybackRuntime& runtime) { runtime.clear(slot); });
}

PlaybackResult PlaybackEngine::select_slot(PlaybackSlotId slot) {
  return change([slot](PlaybackRuntime& runtime) { runtime.select(slot); });
}

PlaybackResult PlaybackEngine::set_volume(float volume) {
  return change([volume](PlaybackRuntime& runtime) { runtime.set_volume(volume); });
}

PlaybackResult PlaybackEngine::set_slot_volume(PlaybackSlotId slot, float volume) {
  return change([slot, volume](PlaybackRuntime& runtime) { runtime.set_slot_volume(slot, volume); });
}

PlaybackResult PlaybackEngine::set_loudness_match_enabled(bool enabled) {
  return change([enabled](PlaybackRuntime& runtime) { runtime.set_loudness_match_enabled(enabled); });
}

PlaybackResult PlaybackEngine::seek(double position_seconds) {
  return change([position_seconds](PlaybackRuntime& runtime) { runtime.seek(position_seconds); });
}

PlaybackResult PlaybackEngine::stop() {
  return change([](PlaybackRuntime& runtime) { runtime.stop(); });
}

PlaybackResult PlaybackEngine::pause() {
  return change([](PlaybackRuntime& runtime) { runtime.pause(); });
}

PlaybackResult PlaybackEngine::install_slot_audio(PlaybackSlotId slot, DecodedAudio decoded) {
  // The measurement runs before the lock is taken: the device keeps playing and commands keep answering.
  return install_measured_slot_audio(slot, measure_slot_audio(std::move(decoded)));
}

PlaybackResult PlaybackEngine::install_measured_slot_audio(PlaybackSlotId slot, MeasuredSlotAudio measured) {
  return change([slot, &measured](PlaybackRuntime& runtime) { runtime.install(slot, std::move(measured)); });
}

PlaybackResult PlaybackEngine::fail_slot_load(PlaybackSlotId slot, std::string requested_path,
                                              const AudioDecodeError& error) {
  return change([slot, &requested_path, &error](PlaybackRuntime& runtime) {
    runtime.fail_load(slot, std::move(requested_path), error);
  });
}

PlaybackResult PlaybackEngine::play() {
  auto holder = stream_.lock();
  if (!holder) return std::unexpected(std::string(kPlaybackStreamLockPoisoned));
  std::unique_ptr<OutputStream>& stream = **holder;
  // A stream the service reported broken plays nothing: replace it with one on the current default device.
  if (stream && stream->failed()) stream.reset();
  if (!stream) {
    std::expected<OutputDevice, std::string> device = OutputDevice::open_default();
    if (!device) return std::unexpected(std::move(device.error()));
    std::expected<OutputConfig, std::string> config = device->default_config();
    if (!config) return std::unexpected(std::move(config.error()));
    {
      auto runtime = runtime_->lock();
      if (!runtime) return std::unexpected(std::string(kPlaybackRuntimeLockPoisoned));
      (*runtime)->set_output_format(config->channels, config->sample_rate);
    }
    if (!is_supported_output_format(config->format)) {
      return std::unexpected("Unsupported output sample format: " +
                             std::string(output_sample_format_name(config->format)));
    }
    // Built and started without the runtime lock, so the new stream's first callbacks can run at once.
    std::expected<std::unique_ptr<OutputStream>, std::string> built =
        std::move(*device).build_stream(*config, runtime_);
    if (!built) return std::unexpected(std::move(built.error()));
    if (std::expected<void, std::string> started = (*built)->start(); !started) {
      return std::unexpected(std::move(started.error()));
    }
    stream = std::move(*built);
  }
  return change([](PlaybackRuntime& runtime) { runtime.play(); });
}

}  // namespace sonvira::audio
