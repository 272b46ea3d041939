#include "audio/playback/slot_meter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/meter/metrics.h"
#include "audio/meter/true_peak.h"

namespace sonvira::audio {
namespace {

// The loudness, the sample sums, and the true peak shared out over two threads: each then takes less time
// than decoding an MP3, so more threads would end the load no sooner, and on a machine whose cores are busy
// they would take cores from the decoder (measured: two hours of MP3 beside a busy process per core loaded
// in 4.3-4.6 s with four threads, 6.1-6.3 s with six).
constexpr unsigned kMaxParts = 4;
// A part that has caught up with the decoder sleeps this long before it looks again: the decoder stores a
// block in tens of microseconds, so a part wakes to a batch of them, and nothing has to wake it.
constexpr std::chrono::microseconds kCaughtUpSleep{500};
// Blocks a part measures before it looks at the decoder's count again (and lets a release through).
constexpr std::size_t kBlocksPerLook = 16;

// One thread's share of the measurement and what it needs to make it.
struct Part {
  std::optional<MetricsAccumulator> meter;
  std::optional<MetricsAccumulator> sums;  // the sample sums alone
  std::optional<TruePeakMeter> true_peak;
  // A true peak shared out measures the blocks whose number is `share` modulo `shares`, each after the
  // frames just before it.
  std::size_t share = 0;
  std::size_t shares = 1;
  std::size_t next_block = 0;
  std::exception_ptr error;
};

}  // namespace

// The parts, and their threads when there are any.
class SlotMeter::Threads {
 public:
  Threads(std::uint32_t sample_rate, std::uint16_t channels, unsigned workers)
      : channels_(channels), block_samples_(kBlockFrames * channels) {
    if (channels > 8) workers = 0;
    plan(sample_rate, std::min(workers, kMaxParts));
    if (workers == 0) return;
    reading_ = std::make_unique<std::atomic<bool>[]>(parts_.size());
    try {
      for (std::size_t i = 0; i < parts_.size(); ++i) threads_.emplace_back([this, i] { run(i); });
    } catch (const std::system_error&) {
      // No threads to be had: measure on the decoding thread.
      stop_and_join();
      aborted_.store(false);
      plan(sample_rate, 0);
    }
  }

  Threads(const Threads&) = delete;
  Threads& operator=(const Threads&) = delete;
  ~Threads() { stop_and_join(); }

  void stored(const float* kept, std::size_t count) {
    if (threads_.empty()) {
      // On this thread: the whole blocks stored so far.
      while ((parts_[0].next_block + 1) * block_samples_ <= count) measure_block(parts_[0], kept, count);
      return;
    }
    count_.store(count, std::memory_order_release);
    if (base_.load(std::memory_order_relaxed) != kept) base_.store(kept, std::memory_order_seq_cst);
  }

  // No part reads the samples once this returns: a part marks itself reading before it looks at where
  // they are, so either it sees them gone or this sees it reading and waits for its batch to end.
  void release() {
    if (threads_.empty()) return;
    base_.store(nullptr, std::memory_order_seq_cst);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      while (reading_[i].load(std::memory_order_seq_cst)) std::this_thread::yield();
    }
  }

  codec::AudioAnalysisResult finish(std::span<const float> samples) {
    if (threads_.empty()) {
      while (parts_[0].next_block * block_samples_ < samples.size())
        measure_block(parts_[0], samples.data(), samples.size());
    } else {
      count_.store(samples.size(), std::memory_order_release);
      closed_.store(true, std::memory_order_release);
      base_.store(samples.data(), std::memory_order_seq_cst);
      for (std::thread& thread : threads_) thread.join();
      threads_.clear();
      for (const Part& part : parts_) {
        if (part.error) std::rethrow_exception(part.error);
      }
    }
    codec::AudioAnalysisResult result = std::move(*parts_[0].meter).finish();
    for (Part& part : parts_) {
      if (part.sums) take_sample_sums(result, std::move(*part.sums).finish());
      if (part.true_peak) result.truePeak = std::max(result.truePeak, part.true_peak->peak());
    }
    settle_true_peak(result);
    return result;
  }

 private:
  // One part: the whole meter. Two: the true peak apart. From three on the sample sums too (each a chain
  // of dependent additions), and the true peak (by far the longest part: a dozen products per
  // interpolated point) shared out over the rest.
  void plan(std::uint32_t sample_rate, unsigned workers) {
    parts_.clear();
    const std::uint16_t channels = channels_;
    parts_.resize(std::max(workers, 1u));
    if (workers <= 1) {
      parts_[0].meter.emplace(sample_rate, channels, MeterScope::LevelsOnly);
      return;
    }
    const bool sums_apart = workers >= 3;
    parts_[0].meter.emplace(sample_rate, channels, MeterScope::LevelsOnly,
                            MeterParts{!sums_apart, true, false});
    std::size_t next = 1;
    if (sums_apart) {
      parts_[next++].sums.emplace(sample_rate, channels, MeterScope::LevelsOnly,
                                  MeterParts{true, false, false});
    }
    const std::size_t shares = workers - next;
    for (std::size_t share = 0; share < shares; ++share) {
      Part& part = parts_[next++];
      part.true_peak.emplace(sample_rate, channels);
      part.share = share;
      part.shares = shares;
    }
  }

  // Measures the part's next block of the first `count` samples at `base` (the last one may be short).
  void measure_block(Part& part, const float* base, std::size_t count) const {
    const std::size_t channels = channels_;
    const std::size_t index = part.next_block++;
    const std::size_t first = index * block_samples_;
    const std::size_t size = std::min(block_samples_, count - first);
    const std::span<const float> block(base + first, size);
    if (part.meter) part.meter->accumulate_frames(block);
    if (part.sums) part.sums->accumulate_frames(block);
    // The true peak's block is measured after the frames just before it.
    if (part.true_peak && index % part.shares == part.share) {
      if (part.shares > 1) {
        const std::size_t frames = std::min(TruePeakMeter::history_frames(), first / channels);
        part.true_peak->set_history(base + first - frames * channels, frames);
      }
      part.true_peak->accumulate_frames(base + first, size / channels);
    }
  }

  void run(std::size_t index) {
    Part& part = parts_[index];
    std::atomic<bool>& reading = reading_[index];
    while (!aborted_.load(std::memory_order_acquire)) {
      reading.store(true, std::memory_order_seq_cst);
      const float* base = base_.load(std::memory_order_seq_cst);
      const bool closed = closed_.load(std::memory_order_acquire);
      const std::size_t count = count_.load(std::memory_order_acquire);
      bool measured = false;
      bool done = false;
      if (base) {
        // The whole blocks stored so far; once the decode has ended, the short last one too.
        const std::size_t blocks =
            closed ? (count + block_samples_ - 1) / block_samples_ : count / block_samples_;
        try {
          for (std::size_t n = 0; n < kBlocksPerLook && part.next_block < blocks && !part.error; ++n) {
            measure_block(part, base, count);
            measured = true;
          }
        } catch (...) {
          part.error = std::current_exception();
        }
        done = closed && (part.next_block >= blocks || part.error);
      }
      reading.store(false, std::memory_order_seq_cst);
      if (done) return;
      if (!measured) std::this_thread::sleep_for(kCaughtUpSleep);
    }
  }

  void stop_and_join() {
    aborted_.store(true, std::memory_order_release);
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
    threads_.clear();
  }

  const std::uint16_t channels_;
  const std::size_t block_samples_;
  std::vector<Part> parts_;
  std::vector<std::thread> threads_;
  std::unique_ptr<std::atomic<bool>[]> reading_;  // one per part
  // Where the decoder keeps the samples (none while it moves them) and how many it has stored.
  std::atomic<const float*> base_{nullptr};
  std::atomic<std::size_t> count_{0};
  std::atomic<bool> closed_{false};
  std::atomic<bool> aborted_{false};
};

SlotMeter::SlotMeter(unsigned worker_threads) : worker_threads_(worker_threads) {}

SlotMeter::~SlotMeter() = default;

void SlotMeter::begin(std::uint32_t sample_rate, std::uint16_t channels) {
  if (sample_rate == 0 || channels == 0 || threads_) return;
  threads_ = std::make_unique<Threads>(sample_rate, channels, worker_threads_);
}

void SlotMeter::stored(const float* kept, std::size_t count) {
  if (threads_) threads_->stored(kept, count);
}

void SlotMeter::release() {
  if (threads_) threads_->release();
}

std::optional<codec::AudioAnalysisResult> SlotMeter::finish(std::span<const float> samples) {
  if (!threads_) return std::nullopt;
  return threads_->finish(samples);
}

}  // namespace sonvira::audio
