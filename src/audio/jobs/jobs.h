#pragma once

// The shared table of running analysis jobs with their cancel flags, and the progress events of a job.
// One job runs at a time across the analysis and the spectrum comparison.

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sonvira::audio {

// Set once, from false to true, by a cancel request; read by the job's worker without a lock.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

inline bool is_cancelled(const CancelFlag& flag) {
  return flag && flag->load(std::memory_order_relaxed);
}

inline constexpr std::string_view kRegistryLockPoisoned = "Analysis job registry lock is poisoned.";

class AnalysisJobRegistry {
 public:
  // A new cancel flag for the job, or "An analysis job with this ID is already running." / "Another audio
  // analysis is already running." while any job is registered.
  std::expected<CancelFlag, std::string> register_job(std::string_view job_id);
  // Removes the job whatever its outcome; an unknown id is no error.
  std::expected<void, std::string> finish_job(std::string_view job_id);
  // Sets the job's flag and gives true, or gives false for an unknown id. The job stays registered.
  std::expected<bool, std::string> cancel_job(std::string_view job_id);

  bool is_registered(std::string_view job_id);

  // Marks the lock as poisoned, as a failure inside a held lock does; every later operation then fails.
  void poison_for_test();

 private:
  template <typename Body>
  auto locked(Body&& body) -> decltype(body());

  std::mutex mutex_;
  bool poisoned_ = false;
  std::unordered_map<std::string, CancelFlag> jobs_;
};

std::expected<CancelFlag, std::string> register_analysis_job(AnalysisJobRegistry& registry,
                                                             std::string_view job_id);
std::expected<void, std::string> finish_analysis_job(AnalysisJobRegistry& registry, std::string_view job_id);
std::expected<bool, std::string> cancel_analysis_job(AnalysisJobRegistry& registry, std::string_view job_id);

// The payload of "analysis-progress" and "spectrum-progress": keys `jobId` then `progress`.
struct JobProgressPayload {
  std::string jobId;
  double progress = 0.0;

  bool operator==(const JobProgressPayload&) const = default;
};

inline constexpr std::string_view kAnalysisProgressEvent = "analysis-progress";
inline constexpr std::string_view kSpectrumProgressEvent = "spectrum-progress";

// Sends a named event to the page. The shell's emission lies behind it; a failed emission is the sink's to
// swallow and never reaches the job.
using ProgressEventSink = std::function<void(std::string_view event, const JobProgressPayload& payload)>;

// Where a job's progress goes: the sink and the job id.
struct ProgressTarget {
  ProgressEventSink sink;
  std::string job_id;
};

// Sends "analysis-progress" with the value as given (callers limit it to at most 1).
void emit_analysis_progress(const ProgressTarget& target, double progress);

}  // namespace sonvira::audio
