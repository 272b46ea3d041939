#pragma once

// The state of the two-slot player that lives under the runtime lock, and every change the commands, the
// slot loads and the output stream's callbacks make to it. Nothing here locks or touches a device: the engine
// takes the lock and calls these, and the device callbacks render through `render_playback_buffer`.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/analysis/analysis_pipeline.h"
#include "audio/decode/decoded_audio.h"
#include "audio/playback/lock.h"
#include "audio/playback/state.h"

namespace sonvira::audio {

// The decoded and measured content of a loaded slot; built once per load and never changed afterwards.
struct SlotAudio {
  // Interleaved samples, shared read-only with the device callback.
  std::shared_ptr<const std::vector<float>> samples;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  double duration_seconds = 0.0;
  std::optional<double> integrated_lufs;
  std::optional<double> loudness_range_lu;
  std::optional<double> stereo_correlation;
  double sample_peak = 0.0;  // linear
  double rms_dbfs = -120.0;
  double true_peak_dbtp = -120.0;

  std::size_t frame_count() const { return channels == 0 || !samples ? 0 : samples->size() / channels; }
};

// A decoded file together with its measurement, ready to be installed in a slot.
struct MeasuredSlotAudio {
  std::string path;  // the decoder's trimmed path text
  SlotAudio audio;
};

// Measures a decoded file with the level and loudness meter. It takes as long as the file is long, so it runs
// on the loading worker before the runtime lock is taken. Audio with a zero rate, no channels or a sample
// count that is not a whole number of frames is not measured: no loudness, a peak of 0 and levels of -120.
MeasuredSlotAudio measure_slot_audio(DecodedAudio decoded);

// Decodes a file for a slot and measures it while it decodes: the meter reads the samples where the decoder
// keeps them, on threads of its own that follow the decoder (`worker_threads` 0 measures on the decoding
// thread), so the load costs about the decode alone and no copy of the signal is made for the meter. The
// measurement is the one that `measure_slot_audio` gives for the same decoded audio.
std::expected<MeasuredSlotAudio, AudioDecodeError> decode_and_measure_slot_audio(
    const std::string& path, unsigned worker_threads = analysis_worker_threads());

struct PlaybackSlot {
  std::optional<SlotAudio> audio;
  std::optional<std::string> loaded_path;
  std::optional<std::string> last_error;
  double position = 0.0;  // in source frames, may be fractional
  float volume = 1.0f;
  PlaybackSlotStatus status = PlaybackSlotStatus::Empty;
};

// Linear volumes are limited to 0..1.5 (a little headroom above unity); NaN counts as silence.
float limit_playback_volume(float volume);

class PlaybackRuntime {
 public:
  PlaybackSlot& slot(PlaybackSlotId id) { return id == PlaybackSlotId::A ? a_ : b_; }
  const PlaybackSlot& slot(PlaybackSlotId id) const { return id == PlaybackSlotId::A ? a_ : b_; }
  PlaybackSlot& active() { return slot(active_slot_); }
  const PlaybackSlot& active() const { return slot(active_slot_); }

  PlaybackSlotId active_slot() const { return active_slot_; }
  PlaybackStatus stored_status() const { return status_; }
  const std::optional<std::string>& last_error() const { return last_error_; }
  bool loudness_match_enabled() const { return loudness_match_enabled_; }
  unsigned output_channels() const { return output_channels_; }
  std::uint32_t output_sample_rate() const { return output_sample_rate_; }

  // The loudness-match gain of a slot in dB: the louder slot is turned down to the quieter one, by at most
  // 60 dB; 0 for both while matching is off or either slot lacks an integrated loudness.
  double loudness_match_gain_db(PlaybackSlotId id) const;
  bool loudness_match_available() const;
  // 10^(gain / 20) as a 32-bit float, times the slot's volume.
  float effective_gain(PlaybackSlotId id) const;

  PlaybackState snapshot() const;

  // Commands. Each keeps the invariants of the slots: `ready` exactly when a slot holds audio; an empty slot
  // has no path and no error; a failed slot has the requested path and the error text.
  void play();
  void pause();
  void stop();
  void seek(double position_seconds);
  void select(PlaybackSlotId id);
  void clear(PlaybackSlotId id);
  void set_volume(float volume) { set_slot_volume(active_slot_, volume); }
  void set_slot_volume(PlaybackSlotId id, float volume);
  void set_loudness_match_enabled(bool enabled) { loudness_match_enabled_ = enabled; }
  void install(PlaybackSlotId id, MeasuredSlotAudio measured);
  void fail_load(PlaybackSlotId id, std::string requested_path, const AudioDecodeError& error);

  // From the output stream: the device's format, read when a stream is built.
  void set_output_format(unsigned channels, std::uint32_t sample_rate);
  // From the output stream's error callback: "Output stream error: " and the service's text.
  void record_stream_error(std::string_view service_text);
  // The device reached the end of the active slot.
  void finish_active_slot();

 private:
  PlaybackSlot a_;
  PlaybackSlot b_;
  std::optional<std::string> last_error_;
  unsigned output_channels_ = 2;
  std::uint32_t output_sample_rate_ = 48000;
  PlaybackSlotId active_slot_ = PlaybackSlotId::A;
  bool loudness_match_enabled_ = false;
  PlaybackStatus status_ = PlaybackStatus::Stopped;  // only ever stopped, playing or paused
};

using SharedPlaybackRuntime = PoisonableLock<PlaybackRuntime>;

// Device sample formats an output device may ask for, by their names in error texts.
enum class OutputSampleFormat : std::uint8_t {
  I8,
  I16,
  I24,
  I32,
  I64,
  U8,
  U16,
  U24,
  U32,
  U64,
  F32,
  F64,
  DsdU8,
  DsdU16,
  DsdU32,
};

std::string_view output_sample_format_name(OutputSampleFormat format);

// Renders the active slot into one device buffer of interleaved samples, `output_channels()` per frame:
// linear interpolation at the ratio of source to device rate, the slot's gain (computed once per buffer),
// limiting to [-1, 1], and conversion to the buffer's sample type (float, double, int16_t or uint16_t).
// Channel k of the device plays source channel min(k, C - 1). Moves the slot's position; reaching the end
// stops playback and the rest of the buffer is silence. Writes silence whenever the status is not playing.
template <typename Sample>
void render_playback_buffer(PlaybackRuntime& runtime, std::span<Sample> buffer);

// The value written for a rendered sample v and for silence, per device sample type.
template <typename Sample>
Sample to_output_sample(float v);
template <typename Sample>
Sample output_silence();

template <>
float to_output_sample<float>(float v);
template <>
double to_output_sample<double>(float v);
template <>
std::int16_t to_output_sample<std::int16_t>(float v);
template <>
std::uint16_t to_output_sample<std::uint16_t>(float v);
template <>
float output_silence<float>();
template <>
double output_silence<double>();
template <>
std::int16_t output_silence<std::int16_t>();
template <>
std::uint16_t output_silence<std::uint16_t>();

}  // namespace sonvira::audio
