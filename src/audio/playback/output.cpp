#include "audio/playback/output.h"

#include <RtAudio.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace sonvira::audio {

struct OutputStream::Context {
  Context(std::shared_ptr<SharedPlaybackRuntime> runtime, unsigned channels)
      : runtime(std::move(runtime)), channels(channels) {}

  std::shared_ptr<SharedPlaybackRuntime> runtime;
  unsigned channels;
  std::atomic<bool> failed{false};
};

namespace {

using Context = OutputStream::Context;

constexpr const char* kNoDevice = "No default output audio device is available.";
// Frames per device buffer: about 11 ms at 44.1 kHz, short enough for an A/B switch to feel immediate.
constexpr unsigned kBufferFrames = 512;

// The service reports errors through a callback without user data. A stream's errors arrive on the thread
// that runs its data callback, so that callback leaves its stream's context here; errors while a stream is
// being started arrive on the starting thread and are collected instead of recorded.
thread_local Context* t_stream_context = nullptr;
thread_local std::string* t_start_error = nullptr;

// For errors from a thread that never ran a data callback (a service's own notification thread): the stream
// started most recently.
std::mutex g_latest_mutex;
std::weak_ptr<Context> g_latest_context;

template <typename Sample>
int output_data_callback(void* output, void* /*input*/, unsigned int frames, double /*time*/,
                         RtAudioStreamStatus /*status*/, void* user_data) {
  auto* context = static_cast<Context*>(user_data);
  t_stream_context = context;
  const std::span<Sample> buffer(static_cast<Sample*>(output),
                                 static_cast<std::size_t>(frames) * context->channels);
  auto runtime = context->runtime->try_lock();
  if (!runtime) {
    // Busy (a command or a slot installation holds the lock) or poisoned: this buffer is silence.
    std::fill(buffer.begin(), buffer.end(), output_silence<Sample>());
    return 0;
  }
  render_playback_buffer(**runtime, buffer);
  return 0;
}

int output_data_callback_f32(void* out, void* in, unsigned int frames, double time,
                             RtAudioStreamStatus status, void* user) {
  return output_data_callback<float>(out, in, frames, time, status, user);
}
int output_data_callback_f64(void* out, void* in, unsigned int frames, double time,
                             RtAudioStreamStatus status, void* user) {
  return output_data_callback<double>(out, in, frames, time, status, user);
}
int output_data_callback_i16(void* out, void* in, unsigned int frames, double time,
                             RtAudioStreamStatus status, void* user) {
  return output_data_callback<std::int16_t>(out, in, frames, time, status, user);
}

void record_stream_error(Context& context, const std::string& text) {
  context.failed.store(true);
  auto runtime = context.runtime->lock();
  if (!runtime) return;  // poisoned: the error is not recorded
  (*runtime)->record_stream_error(text);
}

void output_error_callback(RtAudioError::Type /*type*/, const std::string& text) {
  if (t_start_error != nullptr) {
    if (t_start_error->empty()) *t_start_error = text;
    return;
  }
  if (t_stream_context != nullptr) {
    record_stream_error(*t_stream_context, text);
    return;
  }
  std::shared_ptr<Context> latest;
  {
    const std::lock_guard<std::mutex> lock(g_latest_mutex);
    latest = g_latest_context.lock();
  }
  if (latest) record_stream_error(*latest, text);
}

// The device's own sample format among those it takes natively, in the order the data callbacks prefer them.
OutputSampleFormat native_format(RtAudioFormat formats) {
  if (formats == 0 || (formats & RTAUDIO_FLOAT32) != 0) return OutputSampleFormat::F32;
  if ((formats & RTAUDIO_FLOAT64) != 0) return OutputSampleFormat::F64;
  if ((formats & RTAUDIO_SINT16) != 0) return OutputSampleFormat::I16;
  if ((formats & RTAUDIO_SINT32) != 0) return OutputSampleFormat::I32;
  if ((formats & RTAUDIO_SINT24) != 0) return OutputSampleFormat::I24;
  return OutputSampleFormat::I8;
}

std::uint32_t default_rate(const RtAudio::DeviceInfo& info) {
  if (info.preferredSampleRate != 0) return info.preferredSampleRate;
  const auto& rates = info.sampleRates;
  if (rates.empty() || std::find(rates.begin(), rates.end(), 48000u) != rates.end()) return 48000;
  return *std::max_element(rates.begin(), rates.end());
}

}  // namespace

bool is_supported_output_format(OutputSampleFormat format) {
  return format == OutputSampleFormat::F32 || format == OutputSampleFormat::F64 ||
         format == OutputSampleFormat::I16 || format == OutputSampleFormat::U16;
}

OutputStream::OutputStream(std::unique_ptr<RtAudio> service, std::shared_ptr<Context> context,
                           OutputConfig config)
    : context_(std::move(context)), service_(std::move(service)), config_(config) {}

OutputStream::~OutputStream() {
  // Closing joins the service's thread; after that no callback can reach the context.
  service_.reset();
}

bool OutputStream::failed() const {
  return context_->failed.load();
}

std::expected<void, std::string> OutputStream::start() {
  std::string error;
  t_start_error = &error;
  try {
    service_->startStream();
  } catch (const RtAudioError& e) {
    error = e.getMessage();
  }
  t_start_error = nullptr;
  if (error.empty() && !service_->isStreamRunning()) error = "the stream did not start.";
  if (!error.empty()) return std::unexpected("Could not start output stream: " + error);
  const std::lock_guard<std::mutex> lock(g_latest_mutex);
  g_latest_context = context_;
  return {};
}

OutputDevice::OutputDevice(std::unique_ptr<RtAudio> service, unsigned device_id)
    : service_(std::move(service)), device_id_(device_id) {}
OutputDevice::OutputDevice(OutputDevice&&) noexcept = default;
OutputDevice& OutputDevice::operator=(OutputDevice&&) noexcept = default;
OutputDevice::~OutputDevice() = default;

std::expected<OutputDevice, std::string> OutputDevice::open_default() {
  try {
    // The service picks the first of its back ends that has a device; with no sound server and no card it has
    // none. A new service is made for every attempt, so a server started later is found by the next play.
    auto service = std::make_unique<RtAudio>();
    service->showWarnings(false);
    const unsigned count = service->getDeviceCount();
    if (count == 0) return std::unexpected(kNoDevice);
    const unsigned preferred = service->getDefaultOutputDevice();
    // A monitor or capture-only device is no output device: fall back to the first device that has outputs.
    std::vector<unsigned> candidates{preferred};
    for (unsigned id = 0; id < count; ++id) candidates.push_back(id);
    for (const unsigned id : candidates) {
      if (id >= count) continue;
      const RtAudio::DeviceInfo info = service->getDeviceInfo(id);
      if (info.probed && info.outputChannels > 0) return OutputDevice(std::move(service), id);
    }
    return std::unexpected(kNoDevice);
  } catch (const RtAudioError&) {
    return std::unexpected(kNoDevice);
  }
}

std::expected<OutputConfig, std::string> OutputDevice::default_config() const {
  RtAudio::DeviceInfo info;
  try {
    info = service_->getDeviceInfo(device_id_);
  } catch (const RtAudioError& e) {
    return std::unexpected("Could not read default output config: " + e.getMessage());
  }
  if (!info.probed || info.outputChannels == 0) {
    return std::unexpected(
        std::string("Could not read default output config: the device could not be probed."));
  }
  OutputConfig config;
  // A sound server reports the layout of its output; a raw ALSA device reports the most channels it can
  // take, which is no layout, so there stereo is the default.
  const unsigned most = service_->getCurrentApi() == RtAudio::LINUX_ALSA ? 2 : 8;
  config.channels = std::min(info.outputChannels, most);
  config.sample_rate = default_rate(info);
  config.format = native_format(info.nativeFormats);
  return config;
}

std::expected<std::unique_ptr<OutputStream>, std::string> OutputDevice::build_stream(
    const OutputConfig& config, std::shared_ptr<SharedPlaybackRuntime> runtime) && {
  RtAudioFormat format = RTAUDIO_FLOAT32;
  RtAudioCallback callback = &output_data_callback_f32;
  switch (config.format) {
    case OutputSampleFormat::F32:
      break;
    case OutputSampleFormat::F64:
      format = RTAUDIO_FLOAT64;
      callback = &output_data_callback_f64;
      break;
    case OutputSampleFormat::I16:
      format = RTAUDIO_SINT16;
      callback = &output_data_callback_i16;
      break;
    default:
      // The service has no unsigned formats and the others have no data callback.
      return std::unexpected("Could not create output stream: no stream format for " +
                             std::string(output_sample_format_name(config.format)) + ".");
  }
  auto context = std::make_shared<Context>(std::move(runtime), config.channels);
  RtAudio::StreamParameters parameters;
  parameters.deviceId = device_id_;
  parameters.nChannels = config.channels;
  parameters.firstChannel = 0;
  unsigned frames = kBufferFrames;
  try {
    service_->openStream(&parameters, nullptr, format, config.sample_rate, &frames, callback, context.get(),
                         nullptr, &output_error_callback);
  } catch (const RtAudioError& e) {
    return std::unexpected("Could not create output stream: " + e.getMessage());
  }
  if (!service_->isStreamOpen())
    return std::unexpected(std::string("Could not create output stream: the stream did not open."));
  return std::unique_ptr<OutputStream>(new OutputStream(std::move(service_), std::move(context), config));
}

}  // namespace sonvira::audio
