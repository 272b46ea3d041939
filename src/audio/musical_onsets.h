#pragma once

// The tempo path's onset track: spectral flux of the mono signal on short blocks at about 100 hops a second.
//
// The main hops run at 25 a second, and onsets land on whole hops: at 128 BPM a beat is 11.72 hops, the
// rounding error of each onset repeats with a period of a few beats, and a lag of three beats then
// correlates better than a lag of one, which reports a third of the tempo. Four times finer hops make that
// rounding small next to the width of an onset pulse. The flux is the same measure as the main hops' (mean
// rise of log-magnitude over the 40 to 8000 Hz bins), on a block of about 23 ms.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct kiss_fftr_state;

namespace sonvira::audio {

// An owned plan of the real forward transform, made once per inspector and used by it only.
struct MusicalFftPlanDeleter {
  void operator()(kiss_fftr_state* plan) const;
};
using MusicalFftPlan = std::unique_ptr<kiss_fftr_state, MusicalFftPlanDeleter>;
MusicalFftPlan make_musical_fft_plan(std::size_t length);

inline constexpr std::uint64_t kTempoTrackMinBlock = 256;
inline constexpr std::uint64_t kTempoTrackMaxBlock = 4096;
inline constexpr double kTempoTrackHopsPerSecond = 200.0;

// Block length: a power of two near 23 ms, from 256 to 4096.
std::uint64_t tempo_track_block_length(std::uint32_t sample_rate);

// Hop length: sample rate / 100, at least 1 and at most half the block.
std::uint64_t tempo_track_hop_length(std::uint32_t sample_rate, std::uint64_t block_length);

class TempoFluxTrack {
 public:
  // `max_frames` is how many frames will be fed at most; it sizes the flux list up front.
  TempoFluxTrack(std::uint32_t sample_rate, std::uint64_t max_frames);

  void push(float mono) {
    block_[fill_++] = mono;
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
  MusicalFftPlan plan_;
  std::vector<float> window_;
  std::vector<float> block_;
  std::size_t fill_ = 0;
  std::vector<float> windowed_;
  std::vector<float> spectrum_;
  std::vector<float> previous_;
  bool has_previous_ = false;
  std::size_t band_first_ = 0;
  std::size_t band_end_ = 0;
  std::vector<double> flux_;
};

}  // namespace sonvira::audio
