#pragma once

// The output stream on the system's default output device, through the audio output service (RtAudio).
// The service is reached only when playback first starts: `OutputDevice::open_default` asks it for the
// default device, whose default configuration decides the stream's channel count, rate and sample format. The
// stream's data callback renders the player's active slot; it never waits for the runtime lock and writes
// silence while the lock is busy. Its error callback records the failure in the runtime and marks the stream
// failed.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "audio/playback/runtime.h"

class RtAudio;

namespace sonvira::audio {

struct OutputConfig {
  unsigned channels = 2;
  std::uint32_t sample_rate = 48000;
  OutputSampleFormat format = OutputSampleFormat::F32;

  bool operator==(const OutputConfig&) const = default;
};

// The formats the data callback can write: F32, F64, I16 and U16.
bool is_supported_output_format(OutputSampleFormat format);

class OutputStream {
 public:
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  ~OutputStream();

  // Starts the device's callbacks: "Could not start output stream: " and the service's text on failure.
  std::expected<void, std::string> start();
  // True once the service has reported an error on this stream; it may no longer play.
  bool failed() const;
  const OutputConfig& config() const { return config_; }

  struct Context;

 private:
  friend class OutputDevice;
  OutputStream(std::unique_ptr<RtAudio> service, std::shared_ptr<Context> context, OutputConfig config);

  // The context outlives the service: closing the service joins the thread that uses it.
  std::shared_ptr<Context> context_;
  std::unique_ptr<RtAudio> service_;
  OutputConfig config_;
};

class OutputDevice {
 public:
  OutputDevice(OutputDevice&&) noexcept;
  OutputDevice& operator=(OutputDevice&&) noexcept;
  ~OutputDevice();

  // Initialises the audio service and finds its default output device:
  // "No default output audio device is available." when there is none.
  static std::expected<OutputDevice, std::string> open_default();

  // The device's default configuration: "Could not read default output config: " and the reason on failure.
  std::expected<OutputConfig, std::string> default_config() const;

  // Builds a stream for the configuration whose callbacks share the runtime; it is not started yet.
  // "Could not create output stream: " and the service's text on failure.
  std::expected<std::unique_ptr<OutputStream>, std::string> build_stream(
      const OutputConfig& config, std::shared_ptr<SharedPlaybackRuntime> runtime) &&;

 private:
  OutputDevice(std::unique_ptr<RtAudio> service, unsigned device_id);

  std::unique_ptr<RtAudio> service_;
  unsigned device_id_ = 0;
};

}  // namespace sonvira::audio
