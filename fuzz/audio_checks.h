#pragma once

// What every audio file target asks of the three roads into a file (the header probe, the streaming
// analysis and the whole-file decoder): none crashes, hangs or allocates beyond what the file holds; the
// analysis and the decoder agree on whether the file is good, and on its frames; a file that the analysis
// accepts is one the probe describes.
//
// The analysis runs with a number of stage threads that the input chooses (from its length), not the
// machine: one input in eight runs with its length modulo 8 (every count from the calling thread alone to
// seven), the others on the calling thread alone, so every count is covered and a finding replays alike on
// any machine, while an input starts less than half a thread on average (under AddressSanitizer a thread's
// start and end, and the ring of blocks the stages share, cost more than the analysis of a short file).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <utility>

#include "audio/analysis/analysis.h"
#include "audio/decode/decode_audio_file.h"
#include "audio/decode/probe.h"
#include "input_file.h"

namespace sonvira::fuzz {

// The kind of a failure, told alike for the analysis and the decoder.
enum class Outcome : std::uint8_t { Ok, Corrupted, UnsupportedData, Other };

inline Outcome outcome_of(const audio::AnalysisOutcome& result) {
  if (result) return Outcome::Ok;
  switch (result.error().kind) {
    case audio::AnalysisErrorKind::Corrupted:
      return Outcome::Corrupted;
    case audio::AnalysisErrorKind::UnsupportedData:
      return Outcome::UnsupportedData;
    default:
      return Outcome::Other;
  }
}

inline Outcome outcome_of(const std::expected<audio::DecodedAudio, audio::AudioDecodeError>& result) {
  if (result) return Outcome::Ok;
  switch (result.error().kind) {
    case audio::AudioDecodeErrorKind::Corrupted:
      return Outcome::Corrupted;
    case audio::AudioDecodeErrorKind::UnsupportedData:
      return Outcome::UnsupportedData;
    default:
      return Outcome::Other;
  }
}

// The stage threads the analysis of an input of `size` bytes runs with.
inline unsigned stage_threads_for(std::size_t size) {
  return (size / 8) % 8 == 0 ? static_cast<unsigned>(size % 8) : 0;
}

// What the probe and the decoder made of the file, for a target's own further checks.
struct AudioRoads {
  std::expected<codec::AudioFileInfo, audio::AudioProbeError> probed;
  std::expected<audio::DecodedAudio, audio::AudioDecodeError> decoded;
};

// Runs the probe, the analysis (on `stage_threads` threads) and the decoder on the file at `path` and checks
// that they agree.
inline AudioRoads check_audio_file(const std::string& path, unsigned stage_threads,
                                   bool probe_accepts_what_analysis_accepts = true) {
  auto probed = audio::probe_audio_file(path);
  if (!probed) check(!audio::probe_error_message(probed.error()).empty());

  const audio::CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
  double last_progress = 0.0;
  const audio::ProgressTarget progress{[&](std::string_view, const audio::JobProgressPayload& payload) {
                                         // Progress never goes back and never passes 1.
                                         check(payload.progress >= last_progress && payload.progress <= 1.0);
                                         last_progress = payload.progress;
                                       },
                                       "fuzz"};
  const auto analysed = audio::run_audio_analysis(path, cancel, progress, stage_threads);
  if (!analysed) check(!analysed.error().message().empty());

  auto decoded = audio::decode_audio_file(path);
  if (!decoded) check(!audio::decode_error_message(decoded.error()).empty());

  check(outcome_of(analysed) == outcome_of(decoded));
  if (analysed && decoded) {
    check(analysed->sampleRate == decoded->sample_rate);
    check(analysed->channels == decoded->channels);
    check(decoded->channels != 0 && decoded->samples.size() % decoded->channels == 0);
    check(analysed->sampleFrames == decoded->samples.size() / decoded->channels);
    if (probe_accepts_what_analysis_accepts) {
      // The probe reads the chunks and the stream the decoders read: it tells the frames they measure.
      check(probed.has_value());
      check(probed->sampleFrames == analysed->sampleFrames);
    }
  }
  return {std::move(probed), std::move(decoded)};
}

}  // namespace sonvira::fuzz
