// The whole analysis (reading or decoding, meter, true peak, problem map and musical inspector) of one
// 5-minute stereo 44.1 kHz 16-bit signal stored as WAV, FLAC and MP3, measured side by side in one run with
// ffmpeg's ebur128 filter with true peak on the same files, and next to decoding alone with the same library.
//
// Each case times every contestant in turns, `kRounds` times, and reports medians in seconds as counters:
//   sonvira_s      the analysis with the stage threads this machine gets (and, for FLAC and MP3, the
//                  threads that decode ahead of the reader)
//   one_thread_s   the analysis measured on the reader's thread alone
//   decode_s       decoding alone, on one thread (FLAC, MP3)
//   ffmpeg_s       `ffmpeg -af ebur128=peak=true` on the same file, one thread
//   over_ffmpeg    sonvira_s / ffmpeg_s (target for the WAV: at most 0.15)
//   over_larger    sonvira_s / max(decode_s, the WAV's sonvira_s) (target for FLAC and MP3: at most 1.2)
//   cores, workers, load1 (the one-minute load average when the case ended): shared machines are noisy.
//
// The short-files case measures what an analysis costs beside its audio: the first 20 s of the signal cut
// into 200 WAV files of 0.1 s, analysed one after another in one process as a batch check does, against the
// same 20 s as one file, each as a job of the application runs it:
//   files_s        the 200 short files
//   one_file_s     the one 20 s file
//   over_one_file  files_s / one_file_s (target: at most 3)
//   fixed_ms       (files_s - one_file_s) / 200, the cost of an analysis beyond its audio, per file
// The MP3 file is made with ffmpeg (a bench-only package, scripts/install-deps.sh --bench); without ffmpeg
// the MP3 case and the ffmpeg figures are skipped.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/analysis.h"
#include "audio/analysis_pipeline.h"
#include "audio/audio_files.h"
#include "audio/flac/stream.h"
#include "audio/flac_encode.h"
#include "audio/mp3/decode.h"
#include "bench_folder.h"

namespace {

using namespace sonvira::audio;

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kSeconds = 300;
constexpr int kRounds = 5;
// The block length of libFLAC's compression level 5.
constexpr unsigned kFlacBlockFrames = 4096;

bool have_ffmpeg() {
  static const bool present = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
  return present;
}

// The bench's files (see bench_folder.h).
const std::filesystem::path& bench_folder() {
  return sonvira::bench::bench_folder_named("analysis-bench");
}

// Music-like content: a few tones with a slow level swing, a kick every half second and some noise.
const std::vector<std::int16_t>& bench_samples() {
  static const std::vector<std::int16_t> samples = [] {
    const std::uint32_t frames = kRate * kSeconds;
    std::vector<std::int16_t> out;
    out.reserve(static_cast<std::size_t>(frames) * 2);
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
      out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(left, -1.0, 1.0) * 32000)));
      out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(right, -1.0, 1.0) * 32000)));
    }
    return out;
  }();
  return samples;
}

// A 16-bit stereo WAV of the signal's frames [first, first + count).
void write_wav(const std::string& file, std::size_t first, std::size_t count) {
  const auto& samples = bench_samples();
  const std::vector<std::int16_t> frames(samples.begin() + static_cast<std::ptrdiff_t>(first * 2),
                                         samples.begin() + static_cast<std::ptrdiff_t>((first + count) * 2));
  std::ofstream(file, std::ios::binary) << testing::riff(
      testing::fmt_chunk(1, 2, kRate, 16) + testing::chunk_le("data", testing::pcm16_le(frames)));
}

const std::string& wav_file() {
  static const std::string path = [] {
    const std::string file = (bench_folder() / "five-minutes.wav").string();
    write_wav(file, 0, bench_samples().size() / 2);
    return file;
  }();
  return path;
}

const std::string& flac_file() {
  static const std::string path = [] {
    const std::string file = (bench_folder() / "five-minutes.flac").string();
    const auto& samples = bench_samples();
    const std::vector<std::int32_t> wide(samples.begin(), samples.end());
    testing::encode_flac(file, wide, 2, 16, kRate, true, kFlacBlockFrames);
    return file;
  }();
  return path;
}

const std::string& mp3_file() {
  static const std::string path = [] {
    if (!have_ffmpeg()) return std::string();
    const std::string file = (bench_folder() / "five-minutes.mp3").string();
    return sonvira::bench::encode_mp3(wav_file(), file, 192) ? file : std::string();
  }();
  return path;
}

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double load_average() {
  std::ifstream in("/proc/loadavg");
  double load = -1.0;
  in >> load;
  return load;
}

void analyse(const std::string& path, unsigned workers) {
  auto outcome = run_audio_analysis(path, nullptr, ProgressTarget{}, workers);
  if (!outcome) std::abort();
  benchmark::DoNotOptimize(outcome);
}

// As a job of the application runs it: with the stage threads the analysis chooses for the file.
void analyse_as_a_job(const std::string& path) {
  auto outcome = run_audio_analysis(path, nullptr, ProgressTarget{});
  if (!outcome) std::abort();
  benchmark::DoNotOptimize(outcome);
}

void run_ffmpeg(const std::string& path) {
  const std::string command = "ffmpeg -nostdin -hide_banner -nostats -threads 1 -i '" + path +
                              "' -af ebur128=peak=true -f null - >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::abort();
}

class NullBlocks final : public FlacBlockHandler {
 public:
  bool on_stream_info(const FlacStreamInfo&) override { return true; }
  bool on_block(const std::int32_t* const* samples, std::uint32_t channels, std::uint32_t frames) override {
    for (std::uint32_t c = 0; c < channels; ++c) sum += samples[c][frames - 1];
    return true;
  }
  std::int64_t sum = 0;
};

enum class Format { Wav, Flac, Mp3 };

double& wav_analysis_median() {
  static double seconds = 0.0;
  return seconds;
}

void BM_SideBySide(benchmark::State& state, Format format) {
  const std::string& path = format == Format::Wav    ? wav_file()
                            : format == Format::Flac ? flac_file()
                                                     : mp3_file();
  if (path.empty()) {
    state.SkipWithError("ffmpeg is not installed (scripts/install-deps.sh --bench)");
    return;
  }
  const unsigned workers = analysis_worker_threads();
  std::vector<double> ours, one_thread, decode, theirs;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      ours.push_back(seconds_of([&] { analyse(path, workers); }));
      one_thread.push_back(seconds_of([&] { analyse(path, 0); }));
      if (format == Format::Flac) {
        decode.push_back(seconds_of([&] {
          NullBlocks blocks;
          if (read_flac_file(path, blocks).end != FlacReadEnd::Finished) std::abort();
          benchmark::DoNotOptimize(blocks.sum);
        }));
      } else if (format == Format::Mp3) {
        decode.push_back(seconds_of([&] {
          if (!scan_mp3_stream(path)) std::abort();
        }));
      }
      if (have_ffmpeg()) theirs.push_back(seconds_of([&] { run_ffmpeg(path); }));
    }
    state.SetIterationTime(median(ours));
  }
  const double sonvira = median(ours);
  state.counters["sonvira_s"] = sonvira;
  state.counters["one_thread_s"] = median(one_thread);
  if (format == Format::Wav) wav_analysis_median() = sonvira;
  if (!decode.empty()) {
    const double decoding = median(decode);
    state.counters["decode_s"] = decoding;
    if (wav_analysis_median() > 0.0) {
      state.counters["over_larger"] = sonvira / std::max(decoding, wav_analysis_median());
    }
  }
  if (!theirs.empty()) {
    state.counters["ffmpeg_s"] = median(theirs);
    state.counters["over_ffmpeg"] = sonvira / median(theirs);
  }
  state.counters["cores"] = available_cores();
  state.counters["workers"] = workers;
  state.counters["load1"] = load_average();
}

// In this order: the FLAC and MP3 ratios use the WAV's analysis time.
BENCHMARK_CAPTURE(BM_SideBySide, wav, Format::Wav)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SideBySide, flac, Format::Flac)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SideBySide, mp3, Format::Mp3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

constexpr std::size_t kShortFiles = 200;
constexpr std::size_t kShortFileFrames = kRate / 10;

void BM_ShortFiles(benchmark::State& state) {
  std::vector<std::string> short_files;
  for (std::size_t i = 0; i < kShortFiles; ++i) {
    short_files.push_back((bench_folder() / ("short-" + std::to_string(i) + ".wav")).string());
    write_wav(short_files.back(), i * kShortFileFrames, kShortFileFrames);
  }
  const std::string one_file = (bench_folder() / "twenty-seconds.wav").string();
  write_wav(one_file, 0, kShortFiles * kShortFileFrames);
  const unsigned workers = analysis_worker_threads();
  std::vector<double> files, one;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      files.push_back(seconds_of([&] {
        for (const std::string& path : short_files) analyse_as_a_job(path);
      }));
      one.push_back(seconds_of([&] { analyse_as_a_job(one_file); }));
    }
    state.SetIterationTime(median(files));
  }
  const double files_s = median(files);
  const double one_s = median(one);
  state.counters["files_s"] = files_s;
  state.counters["one_file_s"] = one_s;
  state.counters["over_one_file"] = files_s / one_s;
  state.counters["fixed_ms"] = (files_s - one_s) / kShortFiles * 1000.0;
  state.counters["cores"] = available_cores();
  state.counters["workers"] = workers;
  state.counters["load1"] = load_average();
}

BENCHMARK(BM_ShortFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
