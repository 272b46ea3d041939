#include "commands/events.h"

#include "codec/json_writer.h"

namespace sonvira::commands {

std::string write_job_progress_payload(const audio::JobProgressPayload& payload) {
  std::string out;
  codec::JsonWriter writer(out);
  writer.begin_object();
  writer.key("jobId");
  writer.text(payload.jobId);
  writer.key("progress");
  writer.f64(payload.progress);
  writer.end_object();
  return out;
}

audio::ProgressEventSink progress_event_sink(const AppHandle& app) {
  return [&app](std::string_view event, const audio::JobProgressPayload& payload) {
    app.emit(event, write_job_progress_payload(payload));
  };
}

}  // namespace sonvira::commands
