#include "commands/audio/audio_commands.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "audio/analysis/analysis.h"
#include "audio/decode/decode_audio_file.h"
#include "audio/file/audio_format.h"
#include "codec/args/playback_state_writer.h"
#include "codec/record.h"
#include "codec/records/analysis_result_codec.h"
#include "commands/events.h"
#include "commands/folder_scan.h"
#include "commands/path_text.h"

namespace sonvira::commands {
namespace {

// The whole-file decode of a path as the command received it. A text with U+0000 names no file (the system
// would read only the part before it); it is reported as missing rather than decoding some other file.
std::expected<audio::DecodedAudio, audio::AudioDecodeError> decode_whole_file(std::string path) {
  if (names_no_file(path)) return std::unexpected(audio::AudioDecodeError::missing(std::move(path)));
  return audio::decode_audio_file(path);
}

// The same for a playback slot: decoded and measured at once.
std::expected<audio::MeasuredSlotAudio, audio::AudioDecodeError> decode_slot_audio(std::string path) {
  if (names_no_file(path)) return std::unexpected(audio::AudioDecodeError::missing(std::move(path)));
  return audio::decode_and_measure_slot_audio(path);
}

audio::PlaybackSlotId active_slot_of(const audio::PlaybackState& state) {
  return state.activeSlot;
}

}  // namespace

JsonReply analyze_audio_file(audio::AnalysisJobRegistry& jobs, const AppHandle& app,
                             const std::string& job_id, std::string path) {
  auto cancel = audio::register_analysis_job(jobs, job_id);
  if (!cancel) return std::unexpected(std::move(cancel.error()));

  auto outcome = run_blocking_work(kAnalysisTaskFailed, [&]() -> audio::AnalysisOutcome {
    if (names_no_file(path)) {
      return std::unexpected(
          audio::AnalysisError::missing(std::string(audio::trim_unicode_whitespace(path))));
    }
    return audio::run_analysis_task({progress_event_sink(app), std::move(path), job_id, *cancel});
  });
  // A failed removal changes nothing for the caller; the answer stands.
  (void)audio::finish_analysis_job(jobs, job_id);

  if (!outcome) return std::unexpected(std::move(outcome.error()));
  if (!*outcome) return std::unexpected(outcome->error().message());
  return codec::write_audio_analysis_result_response(**outcome);
}

JsonReply compare_audio_spectrum(audio::AnalysisJobRegistry& jobs, const AppHandle& app,
                                 const std::string& job_id, std::string a_path, std::string b_path) {
  auto cancel = audio::register_analysis_job(jobs, job_id);
  if (!cancel) return std::unexpected(std::move(cancel.error()));

  auto outcome = run_blocking_work(kSpectrumTaskFailed, [&] {
    const audio::ProgressTarget target{progress_event_sink(app), job_id};
    return audio::run_spectrum_comparison(target, a_path, b_path, *cancel, &decode_whole_file);
  });
  (void)audio::finish_analysis_job(jobs, job_id);

  if (!outcome) return std::unexpected(std::move(outcome.error()));
  if (!*outcome) return std::unexpected(std::move(outcome->error()));
  return serialize_spectrum_comparison_result(**outcome);
}

JsonReply load_playback_source(audio::PlaybackEngine& engine, audio::PlaybackSlotId slot, std::string path) {
  const std::string requested = path;
  auto measured =
      run_blocking_work(kPlaybackLoadTaskFailed, [&] { return decode_slot_audio(std::move(path)); });
  if (!measured) return std::unexpected(std::move(measured.error()));
  audio::PlaybackResult state = *measured ? engine.install_measured_slot_audio(slot, std::move(**measured))
                                          : engine.fail_slot_load(slot, requested, measured->error());
  if (!state) return std::unexpected(std::move(state.error()));
  return codec::write_playback_state_response(*state);
}

JsonReply load_playback_slot(audio::PlaybackEngine& engine, audio::PlaybackSlotId slot, std::string path) {
  return load_playback_source(engine, slot, std::move(path));
}

JsonReply load_playback_file(audio::PlaybackEngine& engine, std::string path) {
  audio::PlaybackResult state = engine.state();
  if (!state) return std::unexpected(std::move(state.error()));
  return load_playback_source(engine, active_slot_of(*state), std::move(path));
}

JsonReply scan_audio_folder(const std::string& path) {
  auto result = run_blocking_work(kFolderScanTaskFailed, [&] { return scan_audio_folder_worker(path); });
  if (!result) return std::unexpected(std::move(result.error()));
  if (!*result) return std::unexpected(std::move(result->error()));
  return write_folder_scan_result(**result);
}

std::string serialize_spectrum_comparison_result(const audio::SpectrumComparison& comparison) {
  return codec::write_compact(comparison);
}

}  // namespace sonvira::commands
