#pragma once

// Synthesised test signals for the musical inspector: drum patterns at a tempo and chord progressions in a
// key, rendered as interleaved frames so they can be streamed through the inspector like a decoded file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "audio/musical/inspector.h"

namespace sonvira::audio::test {

// Deterministic noise in [-1, 1].
class NoiseSource {
 public:
  explicit NoiseSource(std::uint32_t seed) : state_(seed) {}
  double next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Mono samples of a four-on-the-floor pattern: a pitched-down kick on every beat and a short noise hat on
// every off-beat eighth.
inline std::vector<double> kick_and_hat(double bpm, double seconds, std::uint32_t rate) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<double> out(frames, 0.0);
  const double beat = 60.0 / bpm;
  NoiseSource noise(12345);
  const double two_pi = 2.0 * std::numbers::pi;
  for (double start = 0.0; start < seconds; start += beat) {
    // Kick: 150 Hz falling to 50 Hz over 0.2 s.
    const auto first = static_cast<std::size_t>(std::round(start * rate));
    double phase = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.25 * rate) && first + i < frames; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double f = 50.0 + 100.0 * std::exp(-t / 0.04);
      phase += two_pi * f / rate;
      out[first + i] += 0.8 * std::exp(-t / 0.08) * std::sin(phase);
    }
    // Hat on the off-beat: first-differenced noise with a 25 ms decay.
    const auto hat = static_cast<std::size_t>(std::round((start + beat / 2.0) * rate));
    double last = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.08 * rate) && hat + i < frames; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double n = noise.next();
      out[hat + i] += 0.25 * std::exp(-t / 0.025) * (n - last);
      last = n;
    }
  }
  return out;
}

struct Chord {
  std::vector<int> midiNotes;
};

// Mono samples of chords, each held for `chord_seconds` with a short fade in and out, every note a
// fundamental with its octave (an organ-like tone).
inline std::vector<double> chord_progression(const std::vector<Chord>& chords, double chord_seconds,
                                             std::uint32_t rate) {
  const auto per_chord = static_cast<std::size_t>(chord_seconds * rate);
  std::vector<double> out(per_chord * chords.size(), 0.0);
  const double two_pi = 2.0 * std::numbers::pi;
  for (std::size_t c = 0; c < chords.size(); ++c) {
    for (int note : chords[c].midiNotes) {
      const double f = 440.0 * std::pow(2.0, (note - 69) / 12.0);
      for (std::size_t i = 0; i < per_chord; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double fade = std::min({1.0, t / 0.02, (chord_seconds - t) / 0.02});
        const double v = std::sin(two_pi * f * t) + 0.5 * std::sin(two_pi * 2 * f * t);
        out[c * per_chord + i] += 0.12 * fade * v;
      }
    }
  }
  return out;
}

// Streams mono samples through a fresh inspector as frames of `channels` equal samples.
inline codec::MusicalAnalysisResult inspect_mono(std::span<const double> mono, std::uint32_t rate,
                                                 std::uint16_t channels = 2) {
  MusicalInspector inspector(rate, channels);
  std::vector<double> frame(channels);
  for (double sample : mono) {
    for (double& s : frame) s = sample;
    inspector.accumulate(frame);
  }
  return finish_musical_inspector(std::move(inspector));
}

}  // namespace sonvira::audio::test
