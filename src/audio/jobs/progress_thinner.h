#pragma once

// The rule that keeps a job's progress events few enough for the page to follow, whatever the file's length.
// The readers report at their own pace (every few thousand frames, every decoder call: a three-hour file
// would send over a hundred thousand events), and each job passes what they report through one thinner: the
// analysis driver for "analysis-progress", the spectrum comparison for "spectrum-progress".

#include <functional>
#include <optional>

#include "audio/jobs/jobs.h"

namespace sonvira::audio {

// Passes on the first value whatever it is, then a value only when it is below 1 and has grown by at least
// kStep since the last one sent: a job sends at most about 1 / kStep events, evenly spread over the work
// (never by wall time, so a slow machine sends no more), and the values sent never decrease. Once the job's
// cancel flag is set nothing more passes. 1 itself is sent only by `finish`, which the job calls when it
// has succeeded, so a reader that reaches its end and then fails has not shown a full bar.
class ProgressThinner {
 public:
  static constexpr double kStep = 0.001;
  using Send = std::function<void(double progress)>;

  explicit ProgressThinner(Send send, CancelFlag cancel = nullptr);

  void emit(double progress);
  // Sends 1 unless it has been sent already; not held back by the cancel flag, since the job has ended well.
  void finish();

  // A progress target whose events (whatever their name) go through `emit`, for readers that take a target.
  // It refers to this thinner, which must outlive it.
  ProgressTarget target(std::string job_id);

 private:
  Send send_;
  CancelFlag cancel_;
  std::optional<double> last_;
};

}  // namespace sonvira::audio
