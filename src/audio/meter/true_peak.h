#pragma once

// The true-peak meter: the largest absolute value of the signal reconstructed between its samples, found by
// polyphase interpolation to at least 192 kHz (4 points per sample interval below 96 kHz, 2 below 192 kHz,
// the samples alone from there on). Every interpolated point is a sum over the same 16 neighbouring samples
// whatever the hand-overs, so the reading does not depend on how the frames were cut.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sonvira::audio {

// Interpolation points per sample interval: 4 below 96 kHz, 2 below 192 kHz, 1 from there on.
std::uint16_t true_peak_oversampling_factor(std::uint32_t sample_rate);

class TruePeakMeter {
 public:
  TruePeakMeter(std::uint32_t sample_rate, std::uint16_t channels);

  // Whole frames, interleaved, as read (not clamped to full scale); not-a-number reads as silence. 32-bit
  // samples give the reading of the same values widened.
  void accumulate_frames(const double* interleaved, std::size_t frames);
  void accumulate_frames(const float* interleaved, std::size_t frames);

  // Sets the samples that come before the next frames handed over (`frames` whole frames, interleaved, at
  // most `history_frames()`; fewer count as silence before them) without measuring them: a meter that takes
  // every n-th stretch of a signal gives, with the frames before each stretch set this way, exactly the
  // points that one meter over the whole signal gives for those stretches.
  void set_history(const double* interleaved, std::size_t frames);
  void set_history(const float* interleaved, std::size_t frames);
  static constexpr std::size_t history_frames() { return kHistory; }

  // The largest interpolated or sample value so far, as an amplitude.
  double peak() const { return peak_; }
  std::uint16_t oversampling() const { return oversampling_; }

 private:
  static constexpr std::size_t kTaps = 16;
  static constexpr std::size_t kHistory = kTaps - 1;
  static constexpr std::size_t kBlockFrames = 512;

  void measure_channel(std::size_t channel, std::size_t frames);
  template <typename Sample>
  void accumulate(const Sample* interleaved, std::size_t frames);
  template <typename Sample>
  void keep_history(const Sample* interleaved, std::size_t frames);

  std::uint16_t channels_;
  std::uint16_t oversampling_;
  double peak_ = 0.0;
  // Interpolation taps of each non-trivial phase (fractions 1/L .. (L-1)/L of a sample interval).
  std::vector<std::array<float, kTaps>> phases_;
  // The largest sum of absolute taps of a phase: no interpolated point exceeds the largest nearby sample
  // times this, so stretches that cannot raise the peak are skipped.
  float tap_gain_ = 1.0f;
  // Per channel: the last samples of the previous block, then the block.
  std::vector<std::vector<float>> samples_;
};

}  // namespace sonvira::audio
