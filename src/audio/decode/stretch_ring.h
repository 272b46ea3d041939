#pragma once

// The buffers of a stream decoded ahead: a few threads fill stretches (stretch t, t + n, t + 2n ... on thread
// t of n) while the reader takes them in stream order. There is one buffer per thread and one more, so that
// a thread fills its next stretch while the reader takes the one before; a thread waits for the buffer of
// its stretch to be given back. A thread that throws stops the read: the reader rethrows its exception.
//
// `Stretch` holds a stretch's decoded data with `std::uint64_t index` and `void start(std::uint64_t index)`,
// which empties it for that stretch.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace sonvira::audio {

template <typename Stretch>
class StretchRing {
 public:
  explicit StretchRing(unsigned threads) : threads_wanted_(threads), slots_(std::size_t{threads} + 1) {}
  StretchRing(const StretchRing&) = delete;
  StretchRing& operator=(const StretchRing&) = delete;
  ~StretchRing() { stop(); }

  // Runs `work(t)` on thread t of the ring's; false (and no thread left running) when the system gives no
  // threads.
  template <typename Work>
  bool start(Work work) {
    try {
      for (unsigned t = 0; t < threads_wanted_; ++t) {
        threads_.emplace_back([this, work, t] {
          try {
            work(t);
          } catch (...) {
            {
              const std::lock_guard lock(mutex_);
              if (!failure_) failure_ = std::current_exception();
            }
            ready_.notify_one();
          }
        });
      }
    } catch (const std::system_error&) {
      stop();
      return false;
    }
    return true;
  }

  // A decoding thread's: the buffer of stretch `index`, emptied for it, once the reader has given it back;
  // none when the read stops.
  Stretch* take(std::uint64_t index) {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [&] { return stopping_ || index < released_ + slots_.size(); });
    if (stopping_) return nullptr;
    Slot& slot = slots_[index % slots_.size()];
    slot.stretch.start(index);
    return &slot.stretch;
  }

  // Hands the filled stretch to the reader; from here on it is the reader's, then another thread's.
  void hand_over(std::uint64_t index) {
    {
      const std::lock_guard lock(mutex_);
      slots_[index % slots_.size()].ready = true;
    }
    ready_.notify_one();
  }

  bool stopping() const { return stopping_.load(std::memory_order_relaxed); }

  // The reader's: stretch `index` once it is filled. A thread's exception is rethrown, every thread stopped.
  Stretch& wait_for(std::uint64_t index) {
    Slot& slot = slots_[index % slots_.size()];
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return failure_ || (slot.ready && slot.stretch.index == index); });
    if (failure_) {
      const std::exception_ptr failure = failure_;
      lock.unlock();
      stop();
      std::rethrow_exception(failure);
    }
    return slot.stretch;
  }

  // The reader is done with stretch `index`: its buffer goes to the stretch that comes `threads + 1` later.
  void release(std::uint64_t index) {
    {
      const std::lock_guard lock(mutex_);
      slots_[index % slots_.size()].ready = false;
      released_ = index + 1;
    }
    free_.notify_all();
  }

  // Stops and joins every thread; threads waiting for a buffer get none.
  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    free_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  struct Slot {
    Stretch stretch;
    bool ready = false;
  };

  const unsigned threads_wanted_;
  std::mutex mutex_;
  std::condition_variable free_;   // a buffer was given back, or the read stops
  std::condition_variable ready_;  // a stretch was filled, or a thread failed
  std::vector<Slot> slots_;
  std::uint64_t released_ = 0;  // stretches the reader has given back
  std::atomic<bool> stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

}  // namespace sonvira::audio
