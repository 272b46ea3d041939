#include "audio/meter/true_peak.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace sonvira::audio {
namespace {

// Eight interpolated points side by side, one per lane: a vector of the compiler's where it has them, and
// with a 256-bit version beside the plain one where g++ builds for x86-64 (the processor picks at load).
#if defined(__GNUC__)
#define SONVIRA_VECTOR_LANES 1
using Lanes = float __attribute__((vector_size(32)));
#else
#define SONVIRA_VECTOR_LANES 0
using Lanes = std::array<float, 8>;
#endif
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define SONVIRA_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SONVIRA_WIDE_CLONES
#endif

// Samples fed to the interpolator are limited to +120 dB over full scale, so that a floating-point file of
// absurd values still gives a finite reading.
constexpr double kInputLimit = 1e6;

// A sample as the interpolator takes it: limited, not-a-number as silence. The limit is a float exactly, so
// a 32-bit sample limited as it is gives what the same value widened gives.
float interpolator_input(double x) {
  return x == x ? static_cast<float>(std::clamp(x, -kInputLimit, kInputLimit)) : 0.0f;
}
float interpolator_input(float x) {
  constexpr auto kLimit = static_cast<float>(kInputLimit);
  return x == x ? std::clamp(x, -kLimit, kLimit) : 0.0f;
}

double sinc(double t) {
  return t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
}

// Modified Bessel function of the first kind, order 0, for the Kaiser window.
double bessel_i0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 64; ++k) {
    const double half = x / (2.0 * k);
    term *= half * half;
    sum += term;
    if (term < 1e-17 * sum) break;
  }
  return sum;
}

// Taps of a Kaiser-windowed sinc (16 taps, beta 5) that interpolate at `fraction` of the interval between the
// 8th and 9th of 16 consecutive samples, normalised to unit gain at DC. Within 0.05 dB up to 0.4 of the
// sample rate.
std::array<float, 16> interpolation_taps(double fraction) {
  constexpr double kBeta = 5.0;
  constexpr double kHalfWidth = 8.0;
  std::array<double, 16> taps{};
  double sum = 0.0;
  for (std::size_t t = 0; t < taps.size(); ++t) {
    const double position = static_cast<double>(t) - 7.0 - fraction;
    const double r = position / kHalfWidth;
    const double window = bessel_i0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / bessel_i0(kBeta);
    taps[t] = sinc(position) * window;
    sum += taps[t];
  }
  std::array<float, 16> out{};
  for (std::size_t t = 0; t < taps.size(); ++t) out[t] = static_cast<float>(taps[t] / sum);
  return out;
}

// The interpolation phases of each oversampling factor (1 to 4; 1 has none) and the bound on the gain of
// their taps, made once for the process: every meter of a factor reads the same taps.
struct InterpolationPhases {
  std::vector<std::array<float, 16>> phases;
  float tap_gain = 1.0f;
};

constexpr std::uint16_t kMostOversampling = 4;

const InterpolationPhases& interpolation_phases(std::uint16_t oversampling) {
  static const std::array<InterpolationPhases, kMostOversampling + 1> by_factor = [] {
    std::array<InterpolationPhases, kMostOversampling + 1> tables{};
    for (std::uint16_t factor = 1; factor <= kMostOversampling; ++factor) {
      InterpolationPhases& table = tables[factor];
      for (std::uint16_t p = 1; p < factor; ++p) {
        table.phases.push_back(interpolation_taps(static_cast<double>(p) / factor));
        float gain = 0.0f;
        for (float t : table.phases.back()) gain += std::abs(t);
        table.tap_gain = std::max(table.tap_gain, gain * 1.001f);
      }
    }
    return tables;
  }();
  return by_factor[std::clamp<std::uint16_t>(oversampling, 1, kMostOversampling)];
}

}  // namespace

std::uint16_t true_peak_oversampling_factor(std::uint32_t sample_rate) {
  if (sample_rate < 96000) return 4;
  if (sample_rate < 192000) return 2;
  return 1;
}

TruePeakMeter::TruePeakMeter(std::uint32_t sample_rate, std::uint16_t channels)
    : channels_(channels),
      oversampling_(true_peak_oversampling_factor(sample_rate)),
      samples_(channels, std::vector<float>(kHistory + kBlockFrames, 0.0f)) {
  const InterpolationPhases& table = interpolation_phases(oversampling_);
  phases_ = table.phases;
  tap_gain_ = table.tap_gain;
}

void TruePeakMeter::accumulate_frames(const double* interleaved, std::size_t frames) {
  accumulate(interleaved, frames);
}

void TruePeakMeter::accumulate_frames(const float* interleaved, std::size_t frames) {
  accumulate(interleaved, frames);
}

void TruePeakMeter::set_history(const double* interleaved, std::size_t frames) {
  keep_history(interleaved, frames);
}

void TruePeakMeter::set_history(const float* interleaved, std::size_t frames) {
  keep_history(interleaved, frames);
}

template <typename Sample>
void TruePeakMeter::accumulate(const Sample* interleaved, std::size_t frames) {
  const std::size_t channels = channels_;
  if (channels == 0) return;
  for (std::size_t done = 0; done < frames; done += kBlockFrames) {
    const std::size_t count = std::min(kBlockFrames, frames - done);
    const Sample* block = interleaved + done * channels;
    for (std::size_t c = 0; c < channels; ++c) {
      float* out = samples_[c].data() + kHistory;
      for (std::size_t f = 0; f < count; ++f) out[f] = interpolator_input(block[f * channels + c]);
      measure_channel(c, count);
    }
  }
}

template <typename Sample>
void TruePeakMeter::keep_history(const Sample* interleaved, std::size_t frames) {
  const std::size_t channels = channels_;
  frames = std::min(frames, kHistory);
  for (std::size_t c = 0; c < channels; ++c) {
    float* history = samples_[c].data();
    const std::size_t silent = kHistory - frames;
    std::fill(history, history + silent, 0.0f);
    for (std::size_t f = 0; f < frames; ++f)
      history[silent + f] = interpolator_input(interleaved[f * channels + c]);
  }
}

// The interpolation is the longest part of a slot load's measuring. Its eight points of a group are summed
// in the lanes of one vector, tap after tap, in the order the scalar sum takes (no contraction: each product
// and sum is rounded as before), so the reading is the same bit for bit; a processor with 256-bit vectors
// runs a group's tap in one operation instead of two.
SONVIRA_WIDE_CLONES void TruePeakMeter::measure_channel(std::size_t channel, std::size_t frames) {
  float* ext = samples_[channel].data();
  float peak = static_cast<float>(peak_);
  const float gain = tap_gain_;
  std::size_t f = 0;
  for (; f + 8 <= frames; f += 8) {
    // The 8 interpolated stretches of this group and its samples draw on ext[f .. f + 22]; when even the
    // largest of those times the tap gain cannot beat the peak, the group is skipped.
    float nearby = 0.0f;
    for (std::size_t t = 0; t < kTaps + 7; ++t) nearby = std::max(nearby, std::abs(ext[f + t]));
    if (nearby * gain <= peak) continue;
    std::array<float, 8> lanes{};
    for (std::size_t j = 0; j < 8; ++j) lanes[j] = std::abs(ext[f + kHistory + j]);
    for (const auto& taps : phases_) {
      Lanes acc = {};
      for (std::size_t t = 0; t < kTaps; ++t) {
#if SONVIRA_VECTOR_LANES
        Lanes x;
        std::memcpy(&x, ext + f + t, sizeof x);
        acc += taps[t] * x;
#else
        for (std::size_t j = 0; j < 8; ++j) acc[j] += taps[t] * ext[f + t + j];
#endif
      }
      for (std::size_t j = 0; j < 8; ++j) lanes[j] = std::max(lanes[j], std::abs(acc[j]));
    }
    for (float v : lanes) peak = std::max(peak, v);
  }
  for (; f < frames; ++f) {
    for (const auto& taps : phases_) {
      float acc = 0.0f;
      for (std::size_t t = 0; t < kTaps; ++t) acc += taps[t] * ext[f + t];
      peak = std::max(peak, std::abs(acc));
    }
    peak = std::max(peak, std::abs(ext[f + kHistory]));
  }
  peak_ = std::max(peak_, static_cast<double>(peak));
  // The last samples become the history of the next block.
  std::copy(ext + frames, ext + frames + kHistory, ext);
}

}  // namespace sonvira::audio
