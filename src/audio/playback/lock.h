#pragma once

// A mutex around one value that remembers a failure inside it. When code holding the lock leaves by an
// exception the value may be half-changed, so the lock is marked poisoned and every later attempt to take it
// fails; callers turn that into their lock's message ("Playback runtime lock is poisoned.").

#include <exception>
#include <expected>
#include <mutex>
#include <utility>

namespace sonvira::audio {

enum class LockFailure {
  Poisoned,
  Busy,  // only from try_lock
};

template <typename T>
class PoisonableLock {
 public:
  template <typename... Args>
  explicit PoisonableLock(Args&&... args) : value_(std::forward<Args>(args)...) {}

  PoisonableLock(const PoisonableLock&) = delete;
  PoisonableLock& operator=(const PoisonableLock&) = delete;

  class Guard {
   public:
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
    }

    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

   private:
    friend class PoisonableLock;
    Guard(PoisonableLock* owner, std::unique_lock<std::mutex> lock)
        : owner_(owner), lock_(std::move(lock)), exceptions_(std::uncaught_exceptions()) {}

    PoisonableLock* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  // Waits for the lock.
  std::expected<Guard, LockFailure> lock() { return guard(std::unique_lock<std::mutex>(mutex_)); }

  // Never waits: Busy when someone else holds the lock.
  std::expected<Guard, LockFailure> try_lock() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return std::unexpected(LockFailure::Busy);
    return guard(std::move(lock));
  }

 private:
  std::expected<Guard, LockFailure> guard(std::unique_lock<std::mutex> lock) {
    if (poisoned_) return std::unexpected(LockFailure::Poisoned);
    return Guard(this, std::move(lock));
  }

  std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
  T value_;
};

}  // namespace sonvira::audio
