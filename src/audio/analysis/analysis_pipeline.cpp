#include "audio/analysis/analysis_pipeline.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/meter/levels.h"
#include "audio/meter/problem_map.h"
#include "audio/meter/true_peak.h"
#include "audio/musical/inspector.h"

namespace sonvira::audio {
namespace {

// Frames per ring block: a whole number of the meter's own blocks, so that splitting one hand-over across
// ring blocks cuts it only where the meter would cut it anyway; 4096 frames for mono and stereo, fewer for
// more channels, so that a block holds at most 64 KiB.
constexpr std::size_t kRingBlockBytes = std::size_t{64} * 1024;
std::size_t ring_block_frames(std::size_t channels) {
  const std::size_t frames = kRingBlockBytes / (channels * sizeof(double));
  const std::size_t unit = MetricsAccumulator::kBlockFrames;
  return std::clamp(frames / unit * unit, unit, 8 * unit);
}
// Thirty-two blocks (about 3 s of 44.1 kHz stereo, 2 MiB at most) in flight even out the stages' different
// paces and the time a woken thread takes to run.
constexpr std::size_t kRingBlocks = 32;
// The reader and the stages wait for this many blocks (free, or ready) before they are woken, so a
// hand-over costs one wake-up per half ring, not one per block: on a virtual machine a wake-up costs the
// waker tens of microseconds.
constexpr std::size_t kHandOverBlocks = kRingBlocks / 2;
constexpr unsigned kMaxWorkerThreads = 7;
// The levels alone: the loudness, the sample sums, and the true peak shared out over up to four threads.
constexpr unsigned kMaxLevelsOnlyStages = 6;

}  // namespace

unsigned analysis_worker_threads_for(unsigned cores) {
  if (cores <= 1) return 0;
  return std::min(cores, kMaxWorkerThreads);
}

unsigned available_cores() {
#if defined(__linux__)
  // The cores this process may run on (a container's or `taskset`'s limit), not all of the machine's.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::thread::hardware_concurrency();
}

unsigned analysis_worker_threads() {
  return analysis_worker_threads_for(available_cores());
}

// The ring of blocks and the stage threads. One producer (the reader's thread) fills blocks in order; each
// stage takes every published block in order and gives it back; a block is filled again only when every
// stage has given it back.
class AnalysisPipeline::Threaded {
 public:
  Threaded(std::uint32_t sample_rate, std::uint16_t channels, unsigned workers, MeterScope scope)
      : channels_(channels), block_frames_(ring_block_frames(channels)), ring_(kRingBlocks) {
    if (scope == MeterScope::LevelsOnly) workers = std::min(workers, kMaxLevelsOnlyStages);
    stages_.resize(workers);
    plan_stages(sample_rate, channels, scope);
    for (Stage& stage : stages_) {
      if (stage.map) stage.clamped.resize(MetricsAccumulator::kBlockFrames * channels);
    }
    taken_.assign(workers, 0);
    waiters_ = std::make_unique<Waiter[]>(workers);
    try {
      for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this, i] { run_stage(i); });
    } catch (...) {
      stop_and_join();
      throw;
    }
  }

  Threaded(const Threaded&) = delete;
  Threaded& operator=(const Threaded&) = delete;

  ~Threaded() { stop_and_join(); }

  unsigned workers() const { return static_cast<unsigned>(stages_.size()); }

  void feed(std::span<const double> interleaved) {
    const std::size_t channels = channels_;
    const std::size_t frames = interleaved.size() / channels;
    std::size_t offset = 0;
    while (offset < frames) {
      const std::size_t remaining = frames - offset;
      // A hand-over that does not fit in the open block starts a block of its own, so that its pieces begin
      // at multiples of the ring block length within it.
      if (open_ && open_->frames > 0 && open_->frames + remaining > block_frames_) publish();
      if (!open_) open_block();
      Block& block = *open_;
      const std::size_t take = std::min(block_frames_ - block.frames, remaining);
      std::memcpy(block.samples.data() + block.frames * channels, interleaved.data() + offset * channels,
                  take * channels * sizeof(double));
      block.pieces.push_back(take);
      block.frames += take;
      offset += take;
      frames_fed_ += take;
      if (block.frames == block_frames_) publish();
    }
  }

  codec::AudioAnalysisResult finish() {
    if (open_ && open_->frames > 0) publish();
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    wake_every_stage();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    for (const Stage& stage : stages_) {
      if (stage.error) std::rethrow_exception(stage.error);
    }
    codec::AudioAnalysisResult result = std::move(*stages_[0].meter).finish();
    std::vector<const MusicalInspector*> musical_parts;
    for (Stage& stage : stages_) {
      if (stage.sums) take_sample_sums(result, std::move(*stage.sums).finish());
      if (stage.true_peak) result.truePeak = std::max(result.truePeak, stage.true_peak->peak());
      if (stage.map) {
        ProblemMapOutput map = std::move(*stage.map).finish(frames_fed_);
        result.overview = std::move(map.overview);
        result.issueMarkers = std::move(map.issue_markers);
      }
      if (stage.musical) musical_parts.push_back(&*stage.musical);
    }
    settle_true_peak(result);
    if (!musical_parts.empty()) {
      result.musicalAnalysis = finish_musical_features(MusicalInspector::combined_features(musical_parts));
    }
    return result;
  }

 private:
  struct Block {
    std::vector<double> samples;
    // The frame counts of the hand-overs (or pieces of one) that the block holds, in order: each stage is
    // given them one by one, as the one-thread meter would be.
    std::vector<std::size_t> pieces;
    std::size_t frames = 0;
    std::uint64_t first_frame = 0;
  };

  struct Waiter {
    std::condition_variable ready;  // woken by whoever clears `waiting`
    bool waiting = false;
  };

  struct Stage {
    std::optional<MetricsAccumulator> meter;
    std::optional<MetricsAccumulator> sums;  // the sample sums alone, fed the problem map's clamped blocks
    std::optional<TruePeakMeter> true_peak;
    std::optional<ProblemMapAccumulator> map;
    std::optional<MusicalInspector> musical;
    std::vector<double> clamped;
    // A true peak shared out: this stage measures the blocks whose number is `true_peak_share` modulo
    // `true_peak_shares`, each after the frames just before it, which it keeps from every block it sees.
    std::uint32_t true_peak_share = 0;
    std::uint32_t true_peak_shares = 1;
    std::uint64_t blocks_seen = 0;
    std::vector<double> true_peak_history;
    std::exception_ptr error;
  };

  // What each thread measures. One: everything. Two: the meter, and the problem map with the musical
  // inspector (the two halves of the work). Three: the meter, the problem map, the inspector. From four on
  // the inspector's main hops (its larger part: a transform every hop) are shared out, the rest of it (edges
  // and tempo track) apart; from five on the true peak leaves the meter, from six on the sample sums too
  // (each part left is a chain of dependent additions), and six or seven share the hops three ways.
  // The levels alone (a playback slot's measurement): with two threads the true peak leaves the meter, from
  // three on the sample sums too, and from four on the true peak (by far the longest part: a dozen products
  // per interpolated point) is shared out, each of its threads taking every n-th block.
  void plan_stages(std::uint32_t sample_rate, std::uint16_t channels, MeterScope scope) {
    const std::size_t workers = stages_.size();
    if (workers == 1) {
      stages_[0].meter.emplace(sample_rate, channels, scope);
      return;
    }
    if (scope == MeterScope::LevelsOnly) {
      const bool sums_apart = workers >= 3;
      stages_[0].meter.emplace(sample_rate, channels, MeterScope::LevelsOnly,
                               MeterParts{!sums_apart, true, false});
      std::size_t next = 1;
      if (sums_apart) {
        stages_[next++].sums.emplace(sample_rate, channels, MeterScope::LevelsOnly,
                                     MeterParts{true, false, false});
      }
      const auto shares = static_cast<std::uint32_t>(workers - next);
      for (std::uint32_t share = 0; share < shares; ++share) {
        Stage& stage = stages_[next++];
        stage.true_peak.emplace(sample_rate, channels);
        stage.true_peak_share = share;
        stage.true_peak_shares = shares;
        stage.true_peak_history.assign(TruePeakMeter::history_frames() * channels, 0.0);
      }
      return;
    }
    const bool true_peak_apart = workers >= 5;
    const bool sums_apart = workers >= 6;
    stages_[0].meter.emplace(sample_rate, channels, MeterScope::LevelsOnly,
                             MeterParts{!sums_apart, true, !true_peak_apart});
    if (workers <= 3) {
      stages_[1].map.emplace(sample_rate, channels);
      stages_[workers - 1].musical.emplace(sample_rate, channels);
      return;
    }
    const MusicalInspectorPart edges{true, 0, 0};
    Stage& map_stage = stages_[1];
    map_stage.map.emplace(sample_rate, channels);
    if (sums_apart)
      map_stage.sums.emplace(sample_rate, channels, MeterScope::LevelsOnly, MeterParts{true, false, false});
    std::size_t next = 2;
    if (workers == 4) {
      map_stage.musical.emplace(sample_rate, channels, edges);
    } else if (workers == 6) {
      stages_[next].true_peak.emplace(sample_rate, channels);
      stages_[next++].musical.emplace(sample_rate, channels, edges);
    } else {
      (workers == 5 ? map_stage : stages_[next++]).true_peak.emplace(sample_rate, channels);
      stages_[next++].musical.emplace(sample_rate, channels, edges);
    }
    const auto shares = static_cast<std::uint32_t>(workers - next);
    for (std::uint32_t share = 0; share < shares; ++share) {
      stages_[next++].musical.emplace(sample_rate, channels, MusicalInspectorPart{false, share, shares});
    }
  }

  std::uint64_t slowest_taken() const { return *std::min_element(taken_.begin(), taken_.end()); }

  void open_block() {
    std::unique_lock lock(mutex_);
    // A full ring is waited on until half of it is free again, so the reader and the stages hand over in
    // batches rather than waking each other for every block.
    if (published_ - slowest_taken() == kRingBlocks) {
      freed_.wait(lock, [&] { return published_ - slowest_taken() <= kHandOverBlocks; });
    }
    Block& block = ring_[published_ % kRingBlocks];
    lock.unlock();
    // A block's samples are allocated when it is first filled: a short file uses a block or two of the ring.
    if (block.samples.empty()) block.samples.resize(block_frames_ * channels_);
    block.frames = 0;
    block.pieces.clear();
    block.first_frame = frames_fed_;
    open_ = &block;
  }

  void publish() {
    Waiter* wake = nullptr;
    {
      const std::lock_guard lock(mutex_);
      ++published_;
      if (!waking_) {
        wake = take_ready_waiter();
        waking_ = wake != nullptr;
      }
    }
    open_ = nullptr;
    if (wake) wake->ready.notify_one();
  }

  // With the lock held: a waiting stage that has a hand-over of blocks to take, marked as woken, or none.
  // Waking a thread costs its waker a system call, and the reader is often the slowest thread: so the reader
  // wakes one stage, and only when no woken stage is still to pass the wake-up on; each woken stage wakes
  // the next that is ready, until none is. A hand-over then costs the reader one call, not one per stage.
  Waiter* take_ready_waiter() {
    for (std::size_t i = 0; i < stages_.size(); ++i) {
      Waiter& waiter = waiters_[i];
      // Stages wait for the same whole hand-overs (up to a multiple of their length), so that the stages
      // that have caught up become ready together and one wake-up from the reader reaches them all.
      if (waiter.waiting && published_ >= (taken_[i] / kHandOverBlocks + 1) * kHandOverBlocks) {
        waiter.waiting = false;
        return &waiter;
      }
    }
    return nullptr;
  }

  void wake_every_stage() {
    {
      const std::lock_guard lock(mutex_);
      for (std::size_t i = 0; i < stages_.size(); ++i) waiters_[i].waiting = false;
    }
    for (std::size_t i = 0; i < stages_.size(); ++i) waiters_[i].ready.notify_one();
  }

  void stop_and_join() {
    {
      const std::lock_guard lock(mutex_);
      aborted_ = true;
    }
    wake_every_stage();
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
    threads_.clear();
  }

  void run_stage(std::size_t index) {
    Stage& stage = stages_[index];
    while (true) {
      const Block* block = nullptr;
      Waiter* next = nullptr;
      {
        std::unique_lock lock(mutex_);
        // A stage that has caught up waits for half a ring of blocks (or the end), for the same batching,
        // and once woken passes the wake-up on.
        if (taken_[index] == published_ && !aborted_ && !closed_) {
          Waiter& self = waiters_[index];
          self.waiting = true;
          self.ready.wait(lock, [&] { return !self.waiting; });
          next = take_ready_waiter();
          waking_ = next != nullptr;
        }
        if (!aborted_ && taken_[index] < published_) block = &ring_[taken_[index] % kRingBlocks];
      }
      if (next) next->ready.notify_one();
      if (!block) break;
      // A stage that failed keeps giving blocks back, so the reader is never left waiting.
      if (!stage.error) {
        try {
          measure(stage, *block);
        } catch (...) {
          stage.error = std::current_exception();
        }
      }
      bool wake = false;
      {
        const std::lock_guard lock(mutex_);
        ++taken_[index];
        // The reader waits on a full ring until this many blocks are free; the free count grows by at most
        // one per block given back, so it passes exactly that.
        wake = published_ - slowest_taken() == kHandOverBlocks;
      }
      if (wake) freed_.notify_one();
    }
    // Every frame is in: the tempo, the longest of the finishing steps, is estimated here, beside the
    // other stages' last blocks rather than after them.
    bool complete = false;
    {
      const std::lock_guard lock(mutex_);
      complete = !aborted_;
    }
    if (complete && stage.musical && !stage.error) {
      try {
        stage.musical->estimate_tempo_now();
      } catch (...) {
        stage.error = std::current_exception();
      }
    }
  }

  // Keeps the last frames before the next block, from the history so far and the block.
  void keep_true_peak_history(Stage& stage, const Block& block) const {
    const std::size_t channels = channels_;
    const std::size_t history = TruePeakMeter::history_frames();
    std::vector<double>& kept = stage.true_peak_history;
    const std::size_t from_block = std::min(history, block.frames);
    std::copy(kept.begin() + static_cast<std::ptrdiff_t>(from_block * channels), kept.end(), kept.begin());
    std::copy_n(block.samples.data() + (block.frames - from_block) * channels, from_block * channels,
                kept.end() - static_cast<std::ptrdiff_t>(from_block * channels));
  }

  void measure(Stage& stage, const Block& block) const {
    const std::size_t channels = channels_;
    const double* samples = block.samples.data();
    std::uint64_t frame_index = block.first_frame;
    const bool shared_true_peak = stage.true_peak_shares > 1;
    const bool true_peak_here =
        stage.true_peak &&
        (!shared_true_peak || stage.blocks_seen % stage.true_peak_shares == stage.true_peak_share);
    if (shared_true_peak) {
      ++stage.blocks_seen;
      if (true_peak_here) {
        stage.true_peak->set_history(stage.true_peak_history.data(), TruePeakMeter::history_frames());
      }
      keep_true_peak_history(stage, block);
    }
    for (const std::size_t piece : block.pieces) {
      if (stage.meter) stage.meter->accumulate_frames(std::span<const double>(samples, piece * channels));
      // Beside the problem map the sums take its clamped blocks (below); on their own they clamp as the
      // meter does.
      if (stage.sums && !stage.map)
        stage.sums->accumulate_frames(std::span<const double>(samples, piece * channels));
      if (true_peak_here) stage.true_peak->accumulate_frames(samples, piece);
      // The inspector clamps as it mixes down, exactly as the meter clamps before handing on.
      if (stage.musical) stage.musical->accumulate_frames(std::span<const double>(samples, piece * channels));
      if (stage.map) {
        // The problem map takes the meter's clamped blocks.
        for (std::size_t done = 0; done < piece; done += MetricsAccumulator::kBlockFrames) {
          const std::size_t frames = std::min(MetricsAccumulator::kBlockFrames, piece - done);
          const std::size_t count = frames * channels;
          const double* in = samples + done * channels;
          double* out = stage.clamped.data();
          for (std::size_t i = 0; i < count; ++i) {
            const double x = in[i];
            out[i] = x == x ? clamp_unit(x) : 0.0;
          }
          stage.map->accumulate_clamped_frames(out, frames, frame_index + done);
          if (stage.sums) stage.sums->accumulate_frames(std::span<const double>(out, count));
        }
      }
      samples += piece * channels;
      frame_index += piece;
    }
  }

  const std::size_t channels_;
  const std::size_t block_frames_;
  std::vector<Block> ring_;
  std::vector<Stage> stages_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::unique_ptr<Waiter[]> waiters_;  // one per stage
  bool waking_ = false;                // a woken stage is yet to pass the wake-up on
  std::condition_variable freed_;      // a stage gave a block back
  std::uint64_t published_ = 0;
  std::vector<std::uint64_t> taken_;
  bool closed_ = false;
  bool aborted_ = false;

  // Reader side only.
  Block* open_ = nullptr;
  std::uint64_t frames_fed_ = 0;
};

AnalysisPipeline::AnalysisPipeline(std::uint32_t sample_rate, std::uint16_t channels, unsigned worker_threads,
                                   MeterScope scope) {
  const unsigned workers = std::min(worker_threads, kMaxWorkerThreads);
  if (workers > 0 && sample_rate > 0 && channels >= 1 && channels <= 8) {
    try {
      threaded_ = std::make_unique<Threaded>(sample_rate, channels, workers, scope);
      return;
    } catch (const std::system_error&) {
      // No threads to be had: measure on this thread.
    }
  }
  inline_meter_.emplace(sample_rate, channels, scope);
}

AnalysisPipeline::~AnalysisPipeline() = default;

void AnalysisPipeline::accumulate_frames(std::span<const double> interleaved) {
  if (threaded_) {
    threaded_->feed(interleaved);
  } else {
    inline_meter_->accumulate_frames(interleaved);
  }
}

codec::AudioAnalysisResult AnalysisPipeline::finish() && {
  if (threaded_) return threaded_->finish();
  return std::move(*inline_meter_).finish();
}

unsigned AnalysisPipeline::worker_threads() const {
  return threaded_ ? threaded_->workers() : 0;
}

}  // namespace sonvira::audio
