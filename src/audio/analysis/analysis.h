#pragma once

// The analysis driver: checks a path, picks the streaming reader of its format and brackets the job with the
// progress values 0 and 1. It runs on a blocking worker, after the command has registered the job; the
// command removes the job when the driver has returned, whatever the outcome.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "audio/analysis/analysis_error.h"
#include "audio/analysis/analysis_readers.h"
#include "audio/file/audio_format.h"
#include "audio/jobs/jobs.h"

namespace sonvira::audio {

// The path trimmed of Unicode white space at both ends, or EmptyPath.
std::expected<std::string, AnalysisError> check_analysis_path(std::string_view path);

// Path check, format by extension, metadata (Missing, Io, NotAFile), progress 0, the reader, progress 1. Path
// and file failures emit nothing; a reader failure or a cancel ends the job without further progress. The
// reader's values reach `progress` through a ProgressThinner with the 0 and the 1: an event only when the
// value has grown by at least 0.001, so about a thousand at most for any file. The reader measures with
// `worker_threads` stage threads beside it; every count gives the same result. Left out, the count is sized
// to the file (`analysis_worker_threads_for_file`).
inline constexpr unsigned kWorkersForTheFile = ~0u;
AnalysisOutcome run_audio_analysis(std::string_view path, const CancelFlag& cancel,
                                   const ProgressTarget& progress,
                                   unsigned worker_threads = kWorkersForTheFile);

// The stage threads for a file of `format` and `length` bytes, at most `machine_workers`: none for a file
// whose audio is too short to repay a thread's start, its setup and its join (a one-shot of a second or
// so), and one more for each further half second or so of stereo audio at 44.1 kHz. The decoded audio is
// estimated from the bytes: the measuring work grows with the samples, and a byte of PCM holds about one
// sample's share, a byte of FLAC about two, of MP3 about eleven.
unsigned analysis_worker_threads_for_file(AudioFormat format, std::uint64_t length,
                                          unsigned machine_workers = analysis_worker_threads());

// What one analysis job owns: where its events go, the path text as the request gave it, the job id and the
// cancel flag returned by the registration.
struct AnalysisTask {
  ProgressEventSink events;
  std::string path;
  std::string job_id;
  CancelFlag cancel;
};

// Runs the analysis of the task on the calling thread and releases the task.
AnalysisOutcome run_analysis_task(AnalysisTask task);

}  // namespace sonvira::audio
