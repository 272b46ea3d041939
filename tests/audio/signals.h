#pragma once

// Test signals: interleaved sine tones built from segments, as the loudness conformance cases describe them.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

namespace sonvira::audio::testing {

struct ToneSegment {
  double seconds = 0.0;
  // Peak level of each channel in dBFS; none is digital silence on that channel.
  std::vector<std::optional<double>> levels_dbfs;
};

inline double amplitude_of(double dbfs) {
  return std::pow(10.0, dbfs / 20.0);
}

// A sine of `frequency` Hz whose phase runs on across segments; every channel carries the same phase.
inline std::vector<double> tone(std::uint32_t rate, std::size_t channels,
                                const std::vector<ToneSegment>& segments, double frequency = 1000.0,
                                double phase = 0.0) {
  std::vector<double> out;
  std::uint64_t n = 0;
  for (const ToneSegment& segment : segments) {
    const auto frames = static_cast<std::uint64_t>(std::llround(segment.seconds * rate));
    for (std::uint64_t i = 0; i < frames; ++i, ++n) {
      const double s = std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(n) / rate + phase);
      for (std::size_t c = 0; c < channels; ++c) {
        const auto& level = segment.levels_dbfs[c < segment.levels_dbfs.size() ? c : 0];
        out.push_back(level ? amplitude_of(*level) * s : 0.0);
      }
    }
  }
  return out;
}

// The same level on every channel.
inline ToneSegment all(double seconds, std::optional<double> dbfs) {
  return {seconds, {dbfs}};
}

}  // namespace sonvira::audio::testing
