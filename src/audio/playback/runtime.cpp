/*
 * Keeps the playback position, status, volume and errors of two audio slots and mixes the active
 * one into device buffers. Commands change the slots and the stored status;
 * `render_playback_buffer` reads that status, takes its gain from `effective_gain` and moves the
 * active slot's position on, so a command takes effect from the next buffer rendered. Positions
 * count source frames rather than device frames, which lets them survive a change of device rate.
 * Errors live in two places, per slot and for the whole player, and `snapshot` joins them with the
 * levels into one state for display.
 */
#include "audio/playback/runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sonvira::audio {
namespace {

constexpr double kMaxLoudnessCutDb = -60.0;
constexpr float kMaxVolume = 1.5f;

// The switch has no default, so compilers can warn when a new kind is left out; the last return
// covers values outside the enumeration.
PlaybackSlotStatus status_for_failure(AudioDecodeErrorKind kind) {
  switch (kind) {
    case AudioDecodeErrorKind::UnsupportedExtension:
    case AudioDecodeErrorKind::UnsupportedData:
      return PlaybackSlotStatus::Unsupported;
    case AudioDecodeErrorKind::Corrupted:
      return PlaybackSlotStatus::Corrupted;
    case AudioDecodeErrorKind::Cancelled:  // a whole-file decode is never cancelled
    case AudioDecodeErrorKind::EmptyPath:
    case AudioDecodeErrorKind::Missing:
    case AudioDecodeErrorKind::NotAFile:
    case AudioDecodeErrorKind::Io:
      return PlaybackSlotStatus::Unavailable;
  }
  return PlaybackSlotStatus::Unavailable;
}

// Limits a rendered value to full scale. A not-a-number sample (possible in float files) becomes silence
// rather than reaching the device or an integer conversion.
float limit_to_full_scale(float v) {
  // NaN fails all three comparisons and so ends at 0.0.
  if (v > 1.0f) return 1.0f;
  if (v >= -1.0f) return v;
  return v < -1.0f ? -1.0f : 0.0f;
}

}  // namespace

float limit_playback_volume(float volume) {
  // The negated test also catches NaN, which `volume <= 0.0f` would let through.
  if (!(volume > 0.0f)) return 0.0f;
  return std::min(volume, kMaxVolume);
}

double PlaybackRuntime::loudness_match_gain_db(PlaybackSlotId id) const {
  // The availability check must come first, because the lines below dereference both slots' audio
  // and loudness.
  if (!loudness_match_enabled_ || !loudness_match_available()) return 0.0;
  const double own = *slot(id).audio->integrated_lufs;
  const double quieter = std::fmin(*a_.audio->integrated_lufs, *b_.audio->integrated_lufs);
  // With A at -9 and B at -14 LUFS, A gets -5 dB and B 0 dB. A slot at minus infinity pulls the
  // other down by the full 60 dB; two such slots give NaN, which becomes 0 dB.
  const double gain = std::clamp(quieter - own, kMaxLoudnessCutDb, 0.0);
  return std::isnan(gain) ? 0.0 : gain;
}

bool PlaybackRuntime::loudness_match_available() const {
  return a_.audio && b_.audio && a_.audio->integrated_lufs && b_.audio->integrated_lufs;
}

float PlaybackRuntime::effective_gain(PlaybackSlotId id) const {
  // For example, -5 dB gives about 0.562, and a volume of 1.5 raises that to about 0.843.
  const auto linear = static_cast<float>(std::pow(10.0, loudness_match_gain_db(id) / 20.0));
  return linear * slot(id).volume;
}

PlaybackState PlaybackRuntime::snapshot() const {
  const auto slot_state = [this](PlaybackSlotId id) {
    const PlaybackSlot& s = slot(id);
    PlaybackSlotState state;
    state.slot = id;
    state.status = s.status;
    state.loadedPath = s.loaded_path;
    state.volume = s.volume;
    state.effectiveGain = effective_gain(id);
    state.loudnessMatchGainDb = loudness_match_gain_db(id);
    state.lastError = s.last_error;
    // Without audio the position, duration and level fields keep the defaults of
    // `PlaybackSlotState`.
    if (s.audio) {
      const SlotAudio& audio = *s.audio;
      state.positionSeconds =
          audio.sample_rate == 0 ? 0.0 : s.position / static_cast<double>(audio.sample_rate);
      state.durationSeconds = audio.duration_seconds;
      state.integratedLufs = audio.integrated_lufs;
      state.rmsDbfs = audio.rms_dbfs;
      state.truePeakDbtp = audio.true_peak_dbtp;
      state.loudnessRangeLu = audio.loudness_range_lu;
      state.stereoCorrelation = audio.stereo_correlation;
      state.samplePeak = audio.sample_peak;
      state.sampleRate = audio.sample_rate;
      state.channels = audio.channels;
    }
    return state;
  };
  PlaybackState state;
  // `Empty` is derived here and never stored, so `status_` need not follow whether the active slot
  // holds audio.
  state.status = active().audio ? status_ : PlaybackStatus::Empty;
  state.activeSlot = active_slot_;
  state.loudnessMatchEnabled = loudness_match_enabled_;
  state.loudnessMatchAvailable = loudness_match_available();
  state.slots = {slot_state(PlaybackSlotId::A), slot_state(PlaybackSlotId::B)};
  state.lastError = last_error_ ? last_error_ : active().last_error;
  return state;
}

void PlaybackRuntime::play() {
  PlaybackSlot& slot = active();
  if (!slot.audio) {
    status_ = PlaybackStatus::Stopped;
    // The slot's own error, such as a failed load, becomes the player's error, so it tells why
    // nothing plays.
    last_error_ = slot.last_error;
    return;
  }
  // A slot that played to its end starts again from the beginning.
  if (slot.position >= static_cast<double>(slot.audio->frame_count())) slot.position = 0.0;
  // Both errors are cleared, since `snapshot` falls back to the slot's error when the player has
  // none.
  slot.last_error.reset();
  status_ = PlaybackStatus::Playing;
  last_error_.reset();
}

void PlaybackRuntime::pause() {
  if (status_ == PlaybackStatus::Playing) status_ = PlaybackStatus::Paused;
}

void PlaybackRuntime::stop() {
  // With an empty active slot the stored status and errors stay as they are.
  if (!active().audio) return;
  status_ = PlaybackStatus::Stopped;
  active().position = 0.0;
}

void PlaybackRuntime::seek(double position_seconds) {
  PlaybackSlot& slot = active();
  if (!slot.audio) return;
  // fmax maps NaN and negative times to the start; the frame count caps anything beyond the end.
  const double frames = std::fmax(position_seconds, 0.0) * static_cast<double>(slot.audio->sample_rate);
  // At 48000 Hz, 2.5 s becomes frame 120000. A seek to the end leaves the status alone: while
  // playing, the next buffer finishes the slot, otherwise the next `play` rewinds it.
  slot.position = std::min(static_cast<double>(slot.audio->frame_count()), frames);
}

void PlaybackRuntime::select(PlaybackSlotId id) {
  if (id != active_slot_) {
    active_slot_ = id;
    // A playing status carries over to a slot with audio, which continues from its own position.
    if (!active().audio) status_ = PlaybackStatus::Stopped;
  }
  last_error_ = active().last_error;
}

// The slot's volume is kept for the next load. Clearing either slot also ends loudness matching,
// so the other slot's gain can rise.
void PlaybackRuntime::clear(PlaybackSlotId id) {
  PlaybackSlot& slot = this->slot(id);
  slot.audio.reset();
  slot.loaded_path.reset();
  slot.last_error.reset();
  slot.status = PlaybackSlotStatus::Empty;
  slot.position = 0.0;
  if (id == active_slot_) {
    status_ = PlaybackStatus::Stopped;
    last_error_.reset();
  }
}

void PlaybackRuntime::set_slot_volume(PlaybackSlotId id, float volume) {
  slot(id).volume = limit_playback_volume(volume);
}

void PlaybackRuntime::install(PlaybackSlotId id, MeasuredSlotAudio measured) {
  PlaybackSlot& slot = this->slot(id);
  slot.audio = std::move(measured.audio);
  slot.loaded_path = std::move(measured.path);
  slot.status = PlaybackSlotStatus::Ready;
  slot.position = 0.0;
  slot.last_error.reset();
  // Replacing the active slot stops playback, so new audio waits for `play`; loading the inactive
  // slot does not interrupt the one being heard.
  if (id == active_slot_) {
    status_ = PlaybackStatus::Stopped;
    last_error_.reset();
  }
}

void PlaybackRuntime::fail_load(PlaybackSlotId id, std::string requested_path,
                                const AudioDecodeError& error) {
  std::string message = decode_error_message(error);
  PlaybackSlot& slot = this->slot(id);
  slot.audio.reset();
  slot.loaded_path = std::move(requested_path);
  slot.position = 0.0;
  slot.status = status_for_failure(error.kind);
  if (id == active_slot_) {
    status_ = PlaybackStatus::Stopped;
    // This must be a copy, because the slot takes the message by move below.
    last_error_ = message;
  }
  slot.last_error = std::move(message);
}

void PlaybackRuntime::set_output_format(unsigned channels, std::uint32_t sample_rate) {
  output_channels_ = channels;
  output_sample_rate_ = sample_rate;
  last_error_.reset();
}

void PlaybackRuntime::record_stream_error(std::string_view service_text) {
  std::string text = "Output stream error: ";
  text += service_text;
  // Stored in the slot as well, so the text returns when this slot is selected again; the next
  // successful `play` clears both. The position is untouched, so playback can resume there.
  active().last_error = text;
  last_error_ = std::move(text);
  status_ = PlaybackStatus::Paused;
}

void PlaybackRuntime::finish_active_slot() {
  PlaybackSlot& slot = active();
  // The last step usually overshoots the end, so the position is set to exactly the frame count,
  // which `play` recognises as finished.
  if (slot.audio) slot.position = static_cast<double>(slot.audio->frame_count());
  status_ = PlaybackStatus::Stopped;
}

std::string_view output_sample_format_name(OutputSampleFormat format) {
  // Indexed by the enumerator's value, so the order must match `OutputSampleFormat`, and the
  // format must be one of its enumerators.
  static constexpr std::string_view kNames[] = {"I8",  "I16", "I24", "I32", "I64",   "U8",     "U16",   "U24",
                                                "U32", "U64", "F32", "F64", "DsdU8", "DsdU16", "DsdU32"};
  return kNames[static_cast<std::size_t>(format)];
}

template <>
float to_output_sample<float>(float v) {
  return v;
}
template <>
double to_output_sample<double>(float v) {
  return static_cast<double>(v);
}
template <>
std::int16_t to_output_sample<std::int16_t>(float v) {
  // The cast drops the fraction: 0.5 gives 16383.5 and is stored as 16383. Full scale maps to
  // 32767 and -32767. NaN would pass through the clamp, so values must be limited before they get
  // here.
  return static_cast<std::int16_t>(std::clamp(v * 32767.0f, -32768.0f, 32767.0f));
}
template <>
std::uint16_t to_output_sample<std::uint16_t>(float v) {
  // Shifts [-1, 1] to 0..65535. Zero gives 32767.5, which rounds to 32768, the same value as
  // `output_silence`, so there is no step between silence and a zero sample.
  return static_cast<std::uint16_t>(std::clamp(std::round((v * 0.5f + 0.5f) * 65535.0f), 0.0f, 65535.0f));
}

template <>
float output_silence<float>() {
  return 0.0f;
}
template <>
double output_silence<double>() {
  return 0.0;
}
template <>
std::int16_t output_silence<std::int16_t>() {
  return 0;
}
template <>
std::uint16_t output_silence<std::uint16_t>() {
  return 32768;
}

template <typename Sample>
void render_playback_buffer(PlaybackRuntime& runtime, std::span<Sample> buffer) {
  const Sample silence = output_silence<Sample>();
  if (runtime.stored_status() != PlaybackStatus::Playing) {
    std::fill(buffer.begin(), buffer.end(), silence);
    return;
  }
  // At least 1, or the loop below would never advance.
  const std::size_t device_channels = std::max(runtime.output_channels(), 1u);
  PlaybackSlot& slot = runtime.active();
  // Nothing the gain depends on can change while the buffer is rendered under the lock.
  const float gain = runtime.effective_gain(runtime.active_slot());
  const SlotAudio* audio = slot.audio ? &*slot.audio : nullptr;
  // Source frames per device frame: 44100 Hz audio on a 48000 Hz device moves 0.91875 frames each
  // time.
  const double step = audio == nullptr
                          ? 0.0
                          : static_cast<double>(audio->sample_rate) /
                                static_cast<double>(std::max<std::uint32_t>(runtime.output_sample_rate(), 1));
  const std::size_t frames = audio == nullptr ? 0 : audio->frame_count();
  const std::size_t source_channels = audio == nullptr ? 0 : audio->channels;
  const float* samples = audio == nullptr ? nullptr : audio->samples->data();

  for (std::size_t start = 0; start < buffer.size(); start += device_channels) {
    const std::span<Sample> chunk = buffer.subspan(start, std::min(device_channels, buffer.size() - start));
    // The status is checked again for each frame because `finish_active_slot` can change it within
    // this loop.
    if (runtime.stored_status() != PlaybackStatus::Playing || audio == nullptr) {
      std::fill(chunk.begin(), chunk.end(), silence);
      continue;
    }
    // This also catches audio with no frames, which keeps `frames - 1` and `source_channels - 1`
    // below from wrapping around.
    if (slot.position >= static_cast<double>(frames)) {
      runtime.finish_active_slot();
      std::fill(chunk.begin(), chunk.end(), silence);
      continue;
    }
    const auto i0 = static_cast<std::size_t>(slot.position);
    // The last frame has no successor, so it is blended with itself.
    const std::size_t i1 = std::min(i0 + 1, frames - 1);
    const auto t = static_cast<float>(slot.position - static_cast<double>(i0));
    const float* frame0 = samples + i0 * source_channels;
    const float* frame1 = samples + i1 * source_channels;
    for (std::size_t k = 0; k < chunk.size(); ++k) {
      const std::size_t channel = std::min(k, source_channels - 1);
      const float a = frame0[channel];
      const float b = frame1[channel];
      // At position 10.25, neighbours 0.2 and 0.6 blend to 0.3, and a gain of 0.5 makes that 0.15.
      // Limiting comes after the gain, since a volume above 1 can push a sample past full scale.
      chunk[k] = to_output_sample<Sample>(limit_to_full_scale((a + (b - a) * t) * gain));
    }
    slot.position += step;
  }
}

// The template's body is visible only here, so a further sample type needs its own line as well as
// its two conversion functions, or callers will not link.
template void render_playback_buffer<float>(PlaybackRuntime&, std::span<float>);
template void render_playback_buffer<double>(PlaybackRuntime&, std::span<double>);
template void render_playback_buffer<std::int16_t>(PlaybackRuntime&, std::span<std::int16_t>);
template void render_playback_buffer<std::uint16_t>(PlaybackRuntime&, std::span<std::uint16_t>);

}  // namespace sonvira::audio
