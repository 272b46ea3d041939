#pragma once

// Small numeric helpers shared by the meters: rounding to a decimal step, decibel levels and saturating
// counts.

#include <cmath>
#include <cstdint>
#include <limits>

namespace sonvira::audio {

// Rounds to a step of 10^-digits with halves away from zero.
inline double round_to_digits(double value, int digits) {
  double scale = 1.0;
  for (int i = 0; i < digits; ++i) scale *= 10.0;
  return std::round(value * scale) / scale;
}

// 20·log10(a) rounded to 0.01; -120 for an amplitude of 0 or less (a value, not a floor).
inline double level_dbfs(double amplitude) {
  if (!(amplitude > 0.0)) return -120.0;
  return std::round(std::log10(amplitude) * 20.0 * 100.0) / 100.0;
}

inline double clamp_unit(double x) {
  return x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
}

// A float turned into an unsigned count: truncated, negative and not-a-number give 0, values beyond the
// largest integer give the largest integer.
inline std::uint64_t saturating_count(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

// A float rounded to the nearest count (halves away from zero), at least 1, saturating.
inline std::uint64_t rounded_count_at_least_one(double value) {
  const std::uint64_t count = saturating_count(std::round(value));
  return count < 1 ? 1 : count;
}

inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t sum = a + b;
  return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace sonvira::audio
