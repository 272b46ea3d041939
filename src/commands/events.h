#pragma once
// The progress events of the analysis jobs, as the long-running commands hand them to the audio engine.

#include "audio/jobs/jobs.h"
#include "commands/app_context.h"

namespace sonvira::commands {

// A sink that writes the payload ({"jobId": ..., "progress": ...}, in this key order) as compact JSON and
// sends it to the page through the application handle. Safe to call from worker threads; `app` must outlive
// it.
audio::ProgressEventSink progress_event_sink(const AppHandle& app);

// The compact JSON of one progress payload.
std::string write_job_progress_payload(const audio::JobProgressPayload& payload);

}  // namespace sonvira::commands
