/*
 * Turns mono samples into a list of spectral-rise values, the first of them from the second block.
 * Samples are averaged in groups into a sliding block; once it is full, analyse transforms it,
 * compares its band with the previous block's and shifts the block left by one hop. Tables are
 * shared per sample rate across the process, while a transform plan moves between a mutex-guarded
 * pool and one owner at a time. Samples must arrive in order, and those left in an unfilled block
 * or group at the end add nothing.
 */
#include "audio/musical/onsets.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "audio/musical/kept_tables.h"

namespace sonvira::audio {
namespace {

constexpr double kBandLowHz = 40.0;
constexpr double kBandHighHz = 8000.0;
// Limits the memory reserved ahead to 65536 values, about eleven minutes at 100 hops a second; a
// longer flux list still grows as needed.
constexpr std::uint64_t kMaxReservedHops = 1u << 16;

// The plans let go and kept for reuse. A plan holds its own scratch space, so each is used by one
// inspector at a time: it is taken out of the pool while in use.
class KeptFftPlans {
 public:
  KeptFftPlans() = default;
  KeptFftPlans(const KeptFftPlans&) = delete;
  KeptFftPlans& operator=(const KeptFftPlans&) = delete;
  ~KeptFftPlans() {
    for (const Kept& kept : kept_) kiss_fftr_free(kept.plan);
  }

  kiss_fftr_state* take(std::size_t length) {
    const std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->length == length) {
        kiss_fftr_state* plan = it->plan;
        // Removing the entry under the lock keeps a second thread from getting the same plan and
        // its scratch space.
        kept_.erase(it);
        return plan;
      }
    }
    return nullptr;
  }

  void give_back(kiss_fftr_state* plan, std::size_t length) {
    {
      const std::lock_guard lock(mutex_);
      if (kept_.size() < kMostKept) {
        kept_.push_back({length, plan});
        return;
      }
    }
    kiss_fftr_free(plan);
  }

 private:
  // An analysis on seven stage threads uses about eight plans of two lengths; a second analysis or a
  // comparison beside it makes its own.
  static constexpr std::size_t kMostKept = 16;
  struct Kept {
    std::size_t length;
    kiss_fftr_state* plan;
  };
  std::mutex mutex_;
  std::vector<Kept> kept_;
};

KeptFftPlans& kept_fft_plans() {
  static KeptFftPlans plans;
  return plans;
}

// What the track's transform of length n reads besides the samples: the Hann window and the bins of the band.
struct TrackTables {
  std::vector<float> window;
  std::size_t band_first = 0;
  std::size_t band_end = 0;  // one past the last
};

TrackTables make_track_tables(std::uint32_t sample_rate, std::uint64_t decimation, std::uint64_t n) {
  TrackTables tables;
  tables.window = hann_window(n);
  const double bin_hz =
      static_cast<double>(sample_rate) / static_cast<double>(decimation) / static_cast<double>(n);
  // At 48 kHz with a decimation of 4 and n = 256 a bin is 46.875 Hz wide, so the band runs from
  // bin 1 to bin 128 at 6000 Hz, and band_end is 129.
  const BandBins band = band_bins(bin_hz, n, kBandLowHz, kBandHighHz);
  tables.band_first = band.first;
  tables.band_end = band.end;
  return tables;
}

std::shared_ptr<const TrackTables> track_tables(std::uint32_t sample_rate, std::uint64_t decimation,
                                                std::uint64_t n) {
  static KeptTables<std::uint32_t, TrackTables> kept;
  // The sample rate alone can be the key because the constructor derives both decimation and n
  // from it; other values for a rate already kept would get the old table.
  return kept.get(sample_rate, [&] { return make_track_tables(sample_rate, decimation, n); });
}

}  // namespace

void MusicalFftPlanDeleter::operator()(kiss_fftr_state* plan) const {
  if (plan != nullptr) kept_fft_plans().give_back(plan, length);
}

MusicalFftPlan make_musical_fft_plan(std::size_t length) {
  kiss_fftr_state* plan = kept_fft_plans().take(length);
  if (plan == nullptr) plan = kiss_fftr_alloc(static_cast<int>(length), 0, nullptr, nullptr);
  return MusicalFftPlan(plan, MusicalFftPlanDeleter{length});
}

MusicalFftBlock::MusicalFftBlock(std::size_t length, std::vector<float> window)
    : plan_(make_musical_fft_plan(length)),
      window_(std::move(window)),
      windowed_(length),
      spectrum_(2 * (length / 2 + 1)) {}

const float* MusicalFftBlock::transform(const float* samples) {
  const std::size_t n = windowed_.size();
  for (std::size_t i = 0; i < n; ++i) windowed_[i] = samples[i] * window_[i];
  // The cast relies on kiss_fft_cpx being two floats, real then imaginary. The next transform
  // overwrites the returned buffer.
  kiss_fftr(plan_.get(), windowed_.data(), reinterpret_cast<kiss_fft_cpx*>(spectrum_.data()));
  return spectrum_.data();
}

std::uint64_t tempo_track_decimation(std::uint32_t sample_rate) {
  // 48000 gives 4.35, rounded to 4; 8000 gives 0.73, rounded to 1.
  const double factor = std::round(static_cast<double>(sample_rate) / kTempoTrackRate);
  return factor < 1.0 ? 1 : static_cast<std::uint64_t>(factor);
}

std::uint64_t tempo_track_hop_length(std::uint32_t sample_rate) {
  const double rate =
      static_cast<double>(sample_rate) / static_cast<double>(tempo_track_decimation(sample_rate));
  const double hop = std::round(rate / kTempoTrackHopsPerSecond);
  return hop < 1.0 ? 1 : static_cast<std::uint64_t>(hop);
}

std::uint64_t tempo_track_block_length(std::uint32_t sample_rate) {
  // At 48 kHz a hop is 120 samples, so two hops are 240 and the block is 256.
  return std::clamp(std::bit_ceil(kTempoTrackBlockHops * tempo_track_hop_length(sample_rate)),
                    kTempoTrackMinBlock, kTempoTrackMaxBlock);
}

TempoFluxTrack::TempoFluxTrack(std::uint32_t sample_rate, std::uint64_t max_frames)
    : sample_rate_(sample_rate) {
  decimation_ = tempo_track_decimation(sample_rate);
  const std::uint64_t n = tempo_track_block_length(sample_rate);
  // A hop longer than the block would make n - hop wrap around in analyse.
  hop_length_ = std::min(tempo_track_hop_length(sample_rate), n);
  const std::shared_ptr<const TrackTables> tables = track_tables(sample_rate, decimation_, n);
  fft_ = MusicalFftBlock(static_cast<std::size_t>(n), tables->window);
  block_.resize(n);
  previous_.assign(n / 2 + 1, 0.0f);
  band_first_ = tables->band_first;
  band_end_ = tables->band_end;
  const std::uint64_t decimated = max_frames / decimation_;
  const std::uint64_t hops = decimated >= n ? (decimated - n) / hop_length_ + 1 : 0;
  flux_.reserve(static_cast<std::size_t>(std::min(hops, kMaxReservedHops)));
}

void TempoFluxTrack::push(const float* mono, std::size_t count) {
  if (decimation_ == 1) {
    for (std::size_t f = 0; f < count;) {
      // fill_ is below the block size here, because analyse runs as soon as the block is full and
      // makes room for a hop; take is therefore at least 1 and the loop advances.
      const std::size_t take = std::min(count - f, block_.size() - fill_);
      std::memcpy(block_.data() + fill_, mono + f, take * sizeof(float));
      fill_ += take;
      f += take;
      if (fill_ == block_.size()) analyse();
    }
    return;
  }
  const float scale = 1.0f / static_cast<float>(decimation_);
  const auto group = static_cast<std::size_t>(decimation_);
  std::size_t f = 0;
  while (f < count) {
    // Finish the group in progress, then whole groups straight from the input.
    if (pending_count_ > 0 || count - f < group) {
      while (f < count && pending_count_ < group) {
        pending_sum_ += mono[f++];
        ++pending_count_;
      }
      if (pending_count_ < group) break;
    } else {
      float sum = 0.0f;
      for (std::size_t k = 0; k < group; ++k) sum += mono[f + k];
      pending_sum_ = sum;
      f += group;
    }
    block_[fill_++] = pending_sum_ * scale;
    pending_sum_ = 0.0f;
    pending_count_ = 0;
    if (fill_ == block_.size()) analyse();
  }
}

double TempoFluxTrack::hop_rate() const {
  // Uses the rounded hop length, so the rate can differ from 100: 44100 / (4 * 110) is about
  // 100.23.
  return static_cast<double>(sample_rate_) / static_cast<double>(decimation_ * hop_length_);
}

void TempoFluxTrack::analyse() {
  const std::size_t n = block_.size();
  const float* spectrum = fft_.transform(block_.data());
  const float inverse_length = 1.0f / static_cast<float>(n);
  double sum = 0.0;
  for (std::size_t k = band_first_; k < band_end_; ++k) {
    const float re = spectrum[2 * k];
    const float im = spectrum[2 * k + 1];
    // 2a / (2 + a) follows ln(1 + a) within 1 % up to a = 0.5 and costs a division instead of a logarithm.
    const float a = std::sqrt(re * re + im * im) * inverse_length;
    const float u = 2.0f * a / (2.0f + a);
    // Falling bins add 0 instead of cancelling the rise of others.
    if (has_previous_) sum += static_cast<double>(std::max(u - previous_[k], 0.0f));
    previous_[k] = u;
  }
  if (has_previous_ && band_end_ > band_first_)
    flux_.push_back(sum / static_cast<double>(band_end_ - band_first_));
  has_previous_ = true;
  const auto hop = static_cast<std::size_t>(hop_length_);
  // Source and target can overlap, hence memmove. At 48 kHz the last 136 of 256 samples stay, and
  // 120 new ones complete the next block.
  std::memmove(block_.data(), block_.data() + hop, (n - hop) * sizeof(float));
  fill_ = n - hop;
}

}  // namespace sonvira::audio
