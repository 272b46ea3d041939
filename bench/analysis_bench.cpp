// The whole analysis of a 5-minute stereo 44.1 kHz 16-bit WAV (meter, true peak, problem map and musical
// inspector, reading included), measured side by side with ffmpeg's ebur128 filter with true peak on the same
// file. The ffmpeg case reports both times and their ratio as counters; it is skipped when ffmpeg is missing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>

#include "audio/analysis.h"

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kSeconds = 300;

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Music-like content: a few tones with a slow level swing, a kick every half second and some noise.
const std::string& bench_file() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("sonvira-bench-" + std::to_string(::getpid()) + ".wav"))
            .string();
    const std::uint32_t frames = kRate * kSeconds;
    std::string bytes = "RIFF";
    put32(bytes, 36 + frames * 4);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);
    put16(bytes, 2);
    put32(bytes, kRate);
    put32(bytes, kRate * 4);
    put16(bytes, 4);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, frames * 4);
    bytes.reserve(bytes.size() + frames * 4);
    std::mt19937 noise(7);
    std::normal_distribution<double> gauss(0.0, 0.02);
    for (std::uint32_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double swing = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * t / 20.0);
      const double kick_phase = std::fmod(t, 0.5);
      const double kick = std::exp(-kick_phase * 30.0) * std::sin(2 * std::numbers::pi * 55.0 * kick_phase);
      const double chord =
          0.2 * (std::sin(2 * std::numbers::pi * 220.0 * t) + std::sin(2 * std::numbers::pi * 277.2 * t) +
                 std::sin(2 * std::numbers::pi * 329.6 * t));
      const double left = swing * (0.5 * kick + chord) + gauss(noise);
      const double right = swing * (0.5 * kick + 0.8 * chord) + gauss(noise);
      put16(bytes, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(std::lround(std::clamp(left, -1.0, 1.0) * 32000))));
      put16(bytes, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(std::lround(std::clamp(right, -1.0, 1.0) * 32000))));
    }
    std::ofstream(file, std::ios::binary) << bytes;
    std::atexit([] { std::filesystem::remove(bench_file()); });
    return file;
  }();
  return path;
}

double analyse_once() {
  const auto start = std::chrono::steady_clock::now();
  auto outcome = sonvira::audio::run_audio_analysis(bench_file(), nullptr, sonvira::audio::ProgressTarget{});
  const auto end = std::chrono::steady_clock::now();
  if (!outcome) std::abort();
  benchmark::DoNotOptimize(outcome);
  return std::chrono::duration<double>(end - start).count();
}

void BM_AnalyseFiveMinuteStereoWav(benchmark::State& state) {
  bench_file();
  for (auto _ : state) {
    const double seconds = analyse_once();
    state.SetIterationTime(seconds);
  }
  state.counters["realtime_x"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AnalyseFiveMinuteStereoWav)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FfmpegEbur128SameFile(benchmark::State& state) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    state.SkipWithError("ffmpeg is not installed (scripts/install-deps.sh --bench)");
    return;
  }
  // The command is fixed; the only variable part is our own temporary file name.
  const std::string command = "ffmpeg -nostdin -hide_banner -nostats -threads 1 -i '" + bench_file() +
                              "' -af ebur128=peak=true -f null - >/dev/null 2>&1";
  double ours = 1e9;
  for (int i = 0; i < 3; ++i) ours = std::min(ours, analyse_once());
  double theirs = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    theirs = std::min(theirs, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["sonvira_s"] = ours;
  state.counters["ffmpeg_s"] = theirs;
  state.counters["ffmpeg_over_sonvira"] = theirs / ours;
}
BENCHMARK(BM_FfmpegEbur128SameFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
