#pragma once

// Rounding and conversions shared by the finishing steps of the musical inspector.

#include <cmath>
#include <cstdint>
#include <limits>

namespace sonvira::audio {

// Rounds to a decimal step given as its inverse (10 for 0.1, 100 for 0.01), halves away from zero.
inline double musical_round(double value, double inverse_step) {
  return std::round(value * inverse_step) / inverse_step;
}

// Float to unsigned 32-bit count: truncates, negative and NaN give 0, values beyond the range saturate.
inline std::uint32_t musical_saturating_u32(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

// Float to unsigned 64-bit count, with the same rules.
inline std::uint64_t musical_saturating_u64(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

}  // namespace sonvira::audio
