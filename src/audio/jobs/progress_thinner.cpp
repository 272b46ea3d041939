/*
 * Compares each progress report with the last value sent and forwards those that pass to one
 * callback.
 */
#include "audio/jobs/progress_thinner.h"

#include <string_view>
#include <utility>

namespace sonvira::audio {

ProgressThinner::ProgressThinner(Send send, CancelFlag cancel)
    : send_(std::move(send)), cancel_(std::move(cancel)) {}

void ProgressThinner::emit(double progress) {
  if (is_cancelled(cancel_)) return;
  // After 0.5 the next value must reach about 0.501; not-a-number fails both comparisons and is
  // dropped too.
  if (last_ && !(progress < 1.0 && progress >= *last_ + kStep)) return;
  last_ = progress;
  send_(progress);
}

void ProgressThinner::finish() {
  if (last_ && *last_ >= 1.0) return;
  last_ = 1.0;
  send_(1.0);
}

ProgressTarget ProgressThinner::target(std::string job_id) {
  return {[this](std::string_view, const JobProgressPayload& payload) { emit(payload.progress); },
          std::move(job_id)};
}

}  // namespace sonvira::audio
