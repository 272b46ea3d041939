/*
 * Keeps the table of running jobs behind one mutex and turns failures there into error texts
 * instead of exceptions. Registering, finishing and cancelling each hand a lambda to `locked`,
 * which takes the mutex, tests the poison flag and runs the lambda. Registration stores the cancel
 * flag in the table and returns a share of it, so a cancel reaches the worker without the mutex. A
 * registered job blocks the next one until it is finished, even after it has been cancelled.
 */
#include "audio/jobs/jobs.h"

#include <system_error>

namespace sonvira::audio {

// Runs `body` under the registry lock. A lock that cannot be taken, or a body that fails while it holds the
// lock, leaves the registry poisoned: this and every later operation report the poisoned-lock text.
template <typename Body>
auto AnalysisJobRegistry::locked(Body&& body) -> decltype(body()) {
  using Result = decltype(body());
  // Locking is deferred so that an exception from `lock()` is raised inside the try block.
  std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
  try {
    lock.lock();
  } catch (const std::system_error&) {
    return Result(std::unexpect, std::string(kRegistryLockPoisoned));
  }
  if (poisoned_) return Result(std::unexpect, std::string(kRegistryLockPoisoned));
  try {
    return body();
  } catch (...) {
    // The lock outlives the inner try block, so this write still happens under the mutex.
    poisoned_ = true;
    return Result(std::unexpect, std::string(kRegistryLockPoisoned));
  }
}

std::expected<CancelFlag, std::string> AnalysisJobRegistry::register_job(std::string_view job_id) {
  return locked([&]() -> std::expected<CancelFlag, std::string> {
    // Registration needs an empty table, so it holds at most one entry; the id lookup only picks
    // which refusal text is given.
    if (!jobs_.empty()) {
      if (jobs_.contains(std::string(job_id))) {
        return std::unexpected(std::string("An analysis job with this ID is already running."));
      }
      return std::unexpected(std::string("Another audio analysis is already running."));
    }
    auto flag = std::make_shared<std::atomic<bool>>(false);
    jobs_.emplace(std::string(job_id), flag);
    return flag;
  });
}

std::expected<void, std::string> AnalysisJobRegistry::finish_job(std::string_view job_id) {
  return locked([&]() -> std::expected<void, std::string> {
    jobs_.erase(std::string(job_id));
    return {};
  });
}

std::expected<bool, std::string> AnalysisJobRegistry::cancel_job(std::string_view job_id) {
  return locked([&]() -> std::expected<bool, std::string> {
    const auto found = jobs_.find(std::string(job_id));
    if (found == jobs_.end()) return false;
    // Relaxed order is enough because the flag publishes no other data.
    found->second->store(true, std::memory_order_relaxed);
    return true;
  });
}

bool AnalysisJobRegistry::is_registered(std::string_view job_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.contains(std::string(job_id));
}

void AnalysisJobRegistry::poison_for_test() {
  std::lock_guard<std::mutex> lock(mutex_);
  poisoned_ = true;
}

std::expected<CancelFlag, std::string> register_analysis_job(AnalysisJobRegistry& registry,
                                                             std::string_view job_id) {
  return registry.register_job(job_id);
}

std::expected<void, std::string> finish_analysis_job(AnalysisJobRegistry& registry, std::string_view job_id) {
  return registry.finish_job(job_id);
}

std::expected<bool, std::string> cancel_analysis_job(AnalysisJobRegistry& registry, std::string_view job_id) {
  return registry.cancel_job(job_id);
}

void emit_analysis_progress(const ProgressTarget& target, double progress) {
  if (!target.sink) return;
  try {
    target.sink(kAnalysisProgressEvent, JobProgressPayload{target.job_id, progress});
  } catch (...) {
    // A failed emission never affects the job.
  }
}

}  // namespace sonvira::audio
