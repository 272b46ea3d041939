#pragma once

// The two-slot player: slots A and B with their decoded audio, volumes and loudness matching, one output
// stream on the default device. Every command takes the runtime lock, changes the state and answers with the
// whole PlaybackState (or "Playback runtime lock is poisoned."). Commands run on the event-loop thread; slot
// loads run on a worker, which measures the audio before it takes the lock, so that neither the player nor
// the interface's polling waits for a measurement.

#include <expected>
#include <memory>
#include <string>

#include "audio/decode/decoded_audio.h"
#include "audio/playback/lock.h"
#include "audio/playback/runtime.h"
#include "audio/playback/state.h"

namespace sonvira::audio {

class OutputStream;

inline constexpr const char* kPlaybackRuntimeLockPoisoned = "Playback runtime lock is poisoned.";
inline constexpr const char* kPlaybackStreamLockPoisoned = "Playback stream lock is poisoned.";

using PlaybackResult = std::expected<PlaybackState, std::string>;

class PlaybackEngine {
 public:
  // Both slots empty at volume 1.0, slot A active, matching off, stopped, an assumed output of 2 channels at
  // 48000 Hz. No audio device is touched until the first play.
  PlaybackEngine();
  ~PlaybackEngine();
  PlaybackEngine(const PlaybackEngine&) = delete;
  PlaybackEngine& operator=(const PlaybackEngine&) = delete;

  PlaybackResult state();
  PlaybackResult clear_slot(PlaybackSlotId slot);
  PlaybackResult select_slot(PlaybackSlotId slot);
  PlaybackResult set_volume(float volume);
  PlaybackResult set_slot_volume(PlaybackSlotId slot, float volume);
  PlaybackResult set_loudness_match_enabled(bool enabled);
  PlaybackResult seek(double position_seconds);
  PlaybackResult stop();
  PlaybackResult pause();

  // Opens the output stream on the default device the first time (and again after the stream failed), then
  // plays the active slot. Errors: "Playback stream lock is poisoned.", "No default output audio device is
  // available.", "Could not read default output config: …", "Unsupported output sample format: …", "Could
  // not create output stream: …", "Could not start output stream: …", "Playback runtime lock is poisoned.".
  PlaybackResult play();

  // Measures the decoded audio on the calling thread, then installs it in the slot under the lock.
  PlaybackResult install_slot_audio(PlaybackSlotId slot, DecodedAudio decoded);
  // Installs audio that `measure_slot_audio` has already measured.
  PlaybackResult install_measured_slot_audio(PlaybackSlotId slot, MeasuredSlotAudio measured);
  // Records a failed load: the slot shows the requested path and the decoder's message.
  PlaybackResult fail_slot_load(PlaybackSlotId slot, std::string requested_path,
                                const AudioDecodeError& error);

 private:
  friend struct PlaybackEngineTestAccess;

  template <typename Change>
  PlaybackResult change(Change&& change);

  std::shared_ptr<SharedPlaybackRuntime> runtime_;
  PoisonableLock<std::unique_ptr<OutputStream>> stream_;
};

}  // namespace sonvira::audio
