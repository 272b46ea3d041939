#pragma once

// The tempo path's onset track: spectral flux at 100 hops a second on a copy of the mono signal averaged down
// to about 11 kHz.
//
// The main hops run at 25 a second, and onsets land on whole hops: at 128 BPM a beat is 11.72 hops, the
// rounding error of each onset repeats with a period of a few beats, and a lag of three beats then
// correlates better than a lag of one, which reports a third of the tempo. Four times finer hops make that
// rounding small next to the width of an onset pulse. The flux is the main hops' measure (mean rise of
// log-magnitude, here ln(1 + a) approximated by 2a / (2 + a), over the bins from 40 Hz up to 8000 Hz or the
// reduced Nyquist frequency), on blocks
// of two hops (256 samples, 23 ms, at 44.1 and 48 kHz). Averaging groups of samples first keeps the extra
// transforms small; the tempo needs the timing of onsets, not their top octave.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct kiss_fftr_state;

namespace sonvira::audio {

// An owned plan of the real forward transform, used by one inspector at a time. Making a plan (a table of
// twiddle factors) costs more than the transforms of a short file, so a plan that is let go is kept for the
// next inspector of the process that asks for one of its length; a few are kept, the rest freed.
struct MusicalFftPlanDeleter {
  std::size_t length = 0;
  void operator()(kiss_fftr_state* plan) const;
};
using MusicalFftPlan = std::unique_ptr<kiss_fftr_state, MusicalFftPlanDeleter>;
MusicalFftPlan make_musical_fft_plan(std::size_t length);

// One block length's windowed transform: its plan, its window and the buffers the transform writes, made
// once and used for every hop of an inspector or a track. An empty block (default-made) transforms nothing.
class MusicalFftBlock {
 public:
  MusicalFftBlock() = default;
  MusicalFftBlock(std::size_t length, std::vector<float> window);

  // The window times the block's `length` samples, transformed: N/2 + 1 bins, interleaved re/im.
  const float* transform(const float* samples);

 private:
  MusicalFftPlan plan_;
  std::vector<float> window_;
  std::vector<float> windowed_;
  std::vector<float> spectrum_;
};

inline constexpr std::uint64_t kTempoTrackMinBlock = 64;
inline constexpr std::uint64_t kTempoTrackMaxBlock = 4096;
inline constexpr double kTempoTrackHopsPerSecond = 100.0;
inline constexpr double kTempoTrackRate = 11025.0;
inline constexpr std::uint64_t kTempoTrackBlockHops = 2;

// The mono signal is averaged over this many samples (the sample rate / 11025, at least 1) before the track.
std::uint64_t tempo_track_decimation(std::uint32_t sample_rate);

// Hop length at the decimated rate: a hundredth of a second, at least 1.
std::uint64_t tempo_track_hop_length(std::uint32_t sample_rate);

// Block length: the power of two at or above kTempoTrackBlockHops hops.
std::uint64_t tempo_track_block_length(std::uint32_t sample_rate);

class TempoFluxTrack {
 public:
  // `max_frames` is how many frames will be fed at most; it sizes the flux list up front.
  TempoFluxTrack(std::uint32_t sample_rate, std::uint64_t max_frames);

  void push(const float* mono, std::size_t count);
  // One sample; the same result as push with a count of 1.
  void push_one(float mono) {
    if (decimation_ == 1) {
      block_[fill_++] = mono;
    } else {
      pending_sum_ += mono;
      if (++pending_count_ < decimation_) return;
      block_[fill_++] = pending_sum_ * (1.0f / static_cast<float>(decimation_));
      pending_sum_ = 0.0f;
      pending_count_ = 0;
    }
    if (fill_ == block_.size()) analyse();
  }

  const std::vector<double>& flux() const { return flux_; }
  // Hops per second of the flux list.
  double hop_rate() const;
  std::uint64_t block_length() const { return block_.size(); }
  std::uint64_t hop_length() const { return hop_length_; }

 private:
  void analyse();

  std::uint32_t sample_rate_ = 0;
  std::uint64_t hop_length_ = 1;
  std::uint64_t decimation_ = 1;
  float pending_sum_ = 0.0f;
  std::size_t pending_count_ = 0;
  MusicalFftBlock fft_;
  std::vector<float> block_;
  std::size_t fill_ = 0;
  std::vector<float> previous_;
  bool has_previous_ = false;
  std::size_t band_first_ = 0;
  std::size_t band_end_ = 0;
  std::vector<double> flux_;
};

}  // namespace sonvira::audio
