#pragma once

// The analysis driver: checks a path, picks the streaming reader of its format and brackets the job with the
// progress values 0 and 1. It runs on a blocking worker, after the command has registered the job; the
// command removes the job when the driver has returned, whatever the outcome.

#include <expected>
#include <string>
#include <string_view>

#include "audio/analysis_error.h"
#include "audio/analysis_readers.h"
#include "audio/jobs.h"

namespace sonvira::audio {

// The path trimmed of Unicode white space at both ends, or EmptyPath.
std::expected<std::string, AnalysisError> check_analysis_path(std::string_view path);

// Path check, format by extension, metadata (Missing, Io, NotAFile), progress 0, the reader, progress 1. Path
// and file failures emit nothing; a reader failure or a cancel ends the job without further progress. The
// reader's values reach `progress` through a ProgressThinner with the 0 and the 1: an event only when the
// value has grown by at least 0.001, so about a thousand at most for any file. The reader measures with
// `worker_threads` stage threads beside it; every count gives the same result.
AnalysisOutcome run_audio_analysis(std::string_view path, const CancelFlag& cancel,
                                   const ProgressTarget& progress,
                                   unsigned worker_threads = analysis_worker_threads());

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
