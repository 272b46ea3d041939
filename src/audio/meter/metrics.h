#pragma once

// The level and loudness meter: turns a stream of frames into one AudioAnalysisResult. Loudness follows
// ITU-R BS.1770-4 and EBU Tech 3341/3342 (K-weighting, 400 ms blocks every 100 ms, gates at -70 LUFS and
// -10 LU, loudness range over 3 s windows gated at -70 LUFS and -20 LU); true peak is measured by polyphase
// interpolation to at least 192 kHz. Every frame is handed first to the problem map, then to the musical
// inspector, then to the meter's own sums.
//
// The per-sample work runs over blocks of frames with fixed buffers: nothing is allocated per sample, and the
// two rings of per-frame powers grow only with the frames that arrive, up to 0.4 s and 3 s of audio.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "audio/meter/problem_map.h"
#include "audio/meter/true_peak.h"
#include "audio/musical/inspector.h"
#include "codec/records/analysis_result.h"

namespace sonvira::audio {

// One biquad section in transposed direct form II, coefficients divided by a0.
struct Biquad {
  double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The two K-weighting sections for a sample rate: the exact BS.1770 coefficients at 48 kHz, and at other
// rates the same analog prototype mapped by the bilinear transform prewarped at each section's corner.
struct KWeighting {
  Biquad shelf;
  Biquad high_pass;
};
KWeighting k_weighting_filters(std::uint32_t sample_rate);

// The weight of a channel in the loudness sum: 1.0 for front channels, 0 for the LFE (index 3 of 6 or more
// channels in WAV order), 1.41 for the surround channels (indexes 3-4 of five channels, 4-7 of six to eight).
double loudness_channel_weight(std::uint16_t channels, std::size_t index);

// A running window over the last `capacity` per-frame powers with their sum; storage grows with the values
// pushed, never beyond the capacity. It is kept in pieces of a fixed size, so that growing never holds an old
// and a new copy at once (3 s of powers at 192 kHz are 4.4 MB).
class PowerRing {
 public:
  explicit PowerRing(std::uint64_t capacity) : capacity_(capacity) {}
  void push(double value);
  // The same as pushing each of `count` values in turn.
  void push_run(const double* values, std::size_t count);
  // The same as `a.push_run(values, count)` then `b.push_run(values, count)`, with the two running sums
  // side by side in one loop once both rings are full.
  static void push_run_to_both(PowerRing& a, PowerRing& b, const double* values, std::size_t count);
  bool full() const { return size_ == capacity_; }
  double mean() const;
  std::uint64_t capacity() const { return capacity_; }
  // Values the storage has room for.
  std::size_t storage() const;

 private:
  static constexpr std::size_t kPieceShift = 14;
  static constexpr std::size_t kPieceValues = std::size_t{1} << kPieceShift;
  // The last piece, or a new one when it is full.
  std::vector<double>& piece_with_room();

  std::uint64_t capacity_;
  std::uint64_t size_ = 0;
  std::size_t next_ = 0;
  double sum_ = 0.0;
  // Every piece but the last holds kPieceValues values; the first grows as values arrive.
  std::vector<std::vector<double>> pieces_;
};

// What a meter measures: everything of an analysis, or only the level and loudness values (a playback
// slot's measurement, which has no use for the problem map and the musical analysis and must be quick).
enum class MeterScope { Full, LevelsOnly };

// The parts of the level and loudness measurement that one meter makes, so that they can run on different
// threads: the sample sums (sample peak, RMS, stereo correlation), the loudness (K-weighted powers,
// integrated loudness and loudness range) and the true peak. A result made without a part has that part's
// values at zero or absent; the true peak is never below the sample peak the meter saw.
struct MeterParts {
  bool sums = true;
  bool loudness = true;
  bool true_peak = true;
};

class MetricsAccumulator {
 public:
  // Callers pass the values of a checked header (a non-zero rate, 1 to 8 channels); others still give a
  // result. With `LevelsOnly` the result has an empty overview, no markers and no musical analysis.
  MetricsAccumulator(std::uint32_t sample_rate, std::uint16_t channels, MeterScope scope = MeterScope::Full,
                     MeterParts parts = {});

  // One frame, one sample per channel; a frame of another length is ignored entirely.
  void accumulate_frame(std::span<const double> frame);
  // Whole frames, interleaved; a trailing partial frame is ignored. 32-bit samples are measured as the
  // same values widened.
  void accumulate_frames(std::span<const double> interleaved);
  void accumulate_frames(std::span<const float> interleaved);

  // Consumes the meter and builds the result.
  codec::AudioAnalysisResult finish() &&;

  std::uint64_t frames_counted() const { return frames_counted_; }
  // Loudness of the last 400 ms (momentary) and 3 s (short-term) in LUFS, unrounded; none until that much
  // audio has been fed.
  std::optional<double> momentary_loudness() const;
  std::optional<double> short_term_loudness() const;
  std::size_t ring_storage() const { return block_ring_.storage() + short_term_ring_.storage(); }

  // Frames are measured in blocks of this many; a hand-over of more is cut at multiples of it from its
  // start.
  static constexpr std::size_t kBlockFrames = 512;

 private:
  template <typename Sample>
  void accumulate(std::span<const Sample> interleaved);
  template <typename Sample>
  void process_block(const Sample* samples, std::size_t frames);
  void take_powers(std::size_t frames);

  std::uint32_t sample_rate_;
  std::uint16_t channels_;
  MeterParts parts_;
  std::uint64_t frames_counted_ = 0;
  std::uint64_t samples_counted_ = 0;
  double sum_of_squares_ = 0.0;
  double sample_peak_ = 0.0;
  double sum_left_squared_ = 0.0;
  double sum_right_squared_ = 0.0;
  double sum_left_right_ = 0.0;

  KWeighting k_weighting_;
  // Direct form I: the last two inputs and outputs of both sections.
  struct FilterState {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, k1 = 0.0, k2 = 0.0;
  };
  template <std::size_t N>
  void k_weight(std::size_t first_channel, std::size_t frames);
  // Two neighbouring channels at once, one in each lane of a vector: the same operations in the same order.
  void k_weight_pair(std::size_t first_channel, std::size_t frames);
  std::vector<FilterState> filter_states_;
  std::vector<double> weights_;

  std::optional<TruePeakMeter> true_peak_;

  PowerRing block_ring_;
  PowerRing short_term_ring_;
  std::uint64_t block_step_;
  std::uint64_t short_term_step_;
  std::uint64_t frames_to_next_block_;
  std::uint64_t frames_to_next_short_term_;
  std::vector<double> block_powers_;
  std::vector<double> short_term_powers_;

  // Present only for a full analysis.
  std::optional<ProblemMapAccumulator> problem_map_;
  std::optional<MusicalInspector> musical_;

  // Work buffers of one block.
  std::vector<double> clamped_;  // interleaved, clamped to [-1, 1]
  std::vector<double> powers_;   // weighted power of each frame
};

// The powers strictly greater than the gate, in their order.
std::vector<double> gate_block_powers(const std::vector<double>& powers, double gate);
// The loudness (LUFS) of every power strictly greater than the absolute gate, in their order.
std::vector<double> short_term_loudness_values(const std::vector<double>& powers);
// The loudness range in LU of short-term powers: absolute gate, relative gate 20 LU below their mean, then
// the 95th minus the 10th percentile; none with fewer than two values left.
std::optional<double> loudness_range(const std::vector<double>& short_term_powers);
// Gated integrated loudness in LUFS (unrounded) of block powers; none when no block passes the gates.
std::optional<double> integrated_loudness(const std::vector<double>& block_powers);

// A measurement whose parts ran on meters of their own, put together: `result` (made without the sample
// sums where `sums` is given) takes the sums' sample peak, RMS and stereo correlation.
void take_sample_sums(codec::AudioAnalysisResult& result, const codec::AudioAnalysisResult& sums);
// Then the true peak, the largest of the interpolated peaks found, is never below the sample peak.
void settle_true_peak(codec::AudioAnalysisResult& result);

}  // namespace sonvira::audio
