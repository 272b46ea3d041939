#pragma once
// The long-running audio commands: the analysis and the spectrum comparison (jobs with progress events and
// cancellation), the two playback loads and the folder scan. Each body runs on a worker of the command pool
// (the dispatcher starts asynchronous handlers there) and answers the reply's compact JSON or one message.
//
// A job is registered before its work starts and removed after the work has ended, whatever the outcome,
// so a second job is refused until the first command has answered. A worker that fails (throws) is reported
// as the command's "… task failed: {reason}" text; the job is removed all the same.

#include <exception>
#include <expected>
#include <string>

#include "audio/decode/decoded_audio.h"
#include "audio/jobs/jobs.h"
#include "audio/meter/spectrum.h"
#include "audio/playback/engine.h"
#include "commands/app_context.h"

namespace sonvira::commands {

inline constexpr std::string_view kAnalysisTaskFailed = "Audio analysis task failed: ";
inline constexpr std::string_view kSpectrumTaskFailed = "Spectrum comparison task failed: ";
inline constexpr std::string_view kPlaybackLoadTaskFailed = "Playback load task failed: ";
inline constexpr std::string_view kFolderScanTaskFailed = "Folder scan task failed: ";

using JsonReply = std::expected<std::string, std::string>;

// Runs a worker's body on the calling thread and turns a failure of the worker itself (an exception) into
// the command's task-failure text: the prefix followed by the reason.
template <typename Body>
auto run_blocking_work(std::string_view failure_prefix, Body&& body)
    -> std::expected<decltype(body()), std::string> {
  try {
    return body();
  } catch (const std::exception& e) {
    return std::unexpected(std::string(failure_prefix) + e.what());
  } catch (...) {
    return std::unexpected(std::string(failure_prefix) + "the worker stopped with an unknown failure");
  }
}

JsonReply analyze_audio_file(audio::AnalysisJobRegistry& jobs, const AppHandle& app,
                             const std::string& job_id, std::string path);
JsonReply compare_audio_spectrum(audio::AnalysisJobRegistry& jobs, const AppHandle& app,
                                 const std::string& job_id, std::string a_path, std::string b_path);

// The shared load: decode without any lock, then install the audio or record the failure in the slot.
JsonReply load_playback_source(audio::PlaybackEngine& engine, audio::PlaybackSlotId slot, std::string path);
JsonReply load_playback_slot(audio::PlaybackEngine& engine, audio::PlaybackSlotId slot, std::string path);
// Into the slot that is active when the command starts.
JsonReply load_playback_file(audio::PlaybackEngine& engine, std::string path);

JsonReply scan_audio_folder(const std::string& path);

// The compact JSON of a comparison.
std::string serialize_spectrum_comparison_result(const audio::SpectrumComparison& comparison);

}  // namespace sonvira::commands
