// FLAC and MP3 analysis of five minutes of stereo 44.1 kHz audio, next to decoding alone with the same
// library. The readers should be bounded by the decoder: BM_*ReaderOnly (decode, convert, deliver frames to a
// consumer that only sums them) at most 1.3x BM_*DecodeOnly. BM_*Analysis adds the whole meter (loudness,
// true peak, problem map, musical inspector), whose own cost is measured in metrics and musical benches.
//
// The FLAC file is made with libFLAC's encoder; the MP3 file with the ffmpeg tool (a bench-only package).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "audio/flac/analysis.h"
#include "audio/flac/stream.h"
#include "audio/flac_encode.h"
#include "audio/mp3/analysis.h"
#include "audio/mp3/decode.h"
#include "bench_folder.h"

namespace {

using namespace sonvira::audio;

constexpr unsigned kRate = 44100;
// 300 × 44100 = 13,230,000 frames per channel, well inside 32-bit unsigned arithmetic. An
// interleaved stereo buffer holds twice that many samples.
constexpr std::size_t kFrames = 300 * kRate;
// The block length of libFLAC's compression level 5.
constexpr unsigned kFlacBlockFrames = 4096;

// The bench's files (see bench_folder.h), made anew by each run.
const std::filesystem::path& bench_folder() {
  return sonvira::bench::bench_folder_named("compressed-bench");
}

// Returns interleaved left and right samples, 16-bit values widened to the 32-bit integers the
// encoder takes. It uses no random source, so the signal is computed the same way on each run.
std::vector<std::int32_t> five_minutes_16_bit() {
  std::vector<std::int32_t> out(kFrames * 2);
  // Seconds per beat at 124 beats a minute, about 0.484. The remainder of t by this value restarts
  // the kick on each beat.
  const double beat = 60.0 / 124.0;
  for (std::size_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double since_beat = std::fmod(t, beat);
    // The sine starts at zero on each beat, and by the next beat the envelope has fallen to about
    // exp(-6.05) = 0.002, so the restart makes no audible jump.
    const double kick =
        0.5 * std::exp(-since_beat / 0.08) * std::sin(2.0 * std::numbers::pi * 55.0 * since_beat);
    const double pad =
        0.1 * (std::sin(2.0 * std::numbers::pi * 261.63 * t) + std::sin(2.0 * std::numbers::pi * 329.63 * t));
    // No clamp is needed: the kick stays within 0.5 and the pad within 0.2, so the sum is at most
    // 0.7 and the sample at most 22400, below the 16-bit limit of 32767. Raising either level
    // means checking this sum again.
    out[2 * i] = static_cast<std::int32_t>(std::lround((kick + pad) * 32000.0));
    // The quieter pad makes the right channel differ from the left, so the file is not two
    // identical channels.
    out[2 * i + 1] = static_cast<std::int32_t>(std::lround((kick + 0.8 * pad) * 32000.0));
  }
  return out;
}

// The file is encoded on the first call and its path kept for later ones. The benchmarks call this
// before their timing loop, so encoding never counts in their times, whichever of them runs first.
const std::string& flac_file() {
  static const std::string path = [] {
    const std::string file = (bench_folder() / "five-minutes.flac").string();
    sonvira::audio::testing::encode_flac(file, five_minutes_16_bit(), 2, 16, kRate, true, kFlacBlockFrames);
    return file;
  }();
  return path;
}

// Encodes from the FLAC file, making that first if need be. An empty path means ffmpeg was missing
// or failed; that result is kept too, so it is not tried again and callers must test for it.
const std::string& mp3_file() {
  static const std::string path = [] {
    const std::string file = (bench_folder() / "five-minutes.mp3").string();
    return sonvira::bench::encode_mp3(flac_file(), file, 192) ? file : std::string();
  }();
  return path;
}

class NullBlocks final : public FlacBlockHandler {
 public:
  bool on_stream_info(const FlacStreamInfo&) override { return true; }
  bool on_block(const std::int32_t* const* samples, std::uint32_t channels, std::uint32_t frames) override {
    // One sample per channel is enough to use the decoded block while adding almost nothing to the
    // decoder's time. The index relies on a block holding at least one frame.
    for (std::uint32_t c = 0; c < channels; ++c) sum += samples[c][frames - 1];
    return true;
  }
  std::int64_t sum = 0;
};

// Reads each delivered sample but does no metering, so the time measured is that of the reader
// plus one addition per sample. The rate and channel count passed to begin do not matter to a
// plain sum.
class SummingConsumer final : public AnalysisFrameConsumer {
 public:
  void begin(std::uint32_t, std::uint16_t) override {}
  void feed(std::span<const double> interleaved) override {
    for (double v : interleaved) sum += v;
  }
  double sum = 0.0;
};

// The readers take a cancel flag; nothing in this bench sets this one, so each run goes to the end
// of the file. One flag serves all the benchmarks.
const CancelFlag& never_cancelled() {
  static const CancelFlag flag = std::make_shared<std::atomic<bool>>(false);
  return flag;
}

void BM_FlacDecodeOnly(benchmark::State& state) {
  const std::string& path = flac_file();
  for (auto _ : state) {
    NullBlocks blocks;
    read_flac_file(path, blocks);
    benchmark::DoNotOptimize(blocks.sum);
  }
}

void BM_FlacReaderOnly(benchmark::State& state) {
  const std::string& path = flac_file();
  for (auto _ : state) {
    // A new consumer for each pass starts the sum at zero; handing the sum to DoNotOptimize keeps
    // the additions from being removed as unused work.
    SummingConsumer consumer;
    auto streamed = stream_flac_frames(path, never_cancelled(), {}, consumer);
    if (!streamed) state.SkipWithError("FLAC reader failed");
    benchmark::DoNotOptimize(consumer.sum);
  }
}

void BM_FlacAnalysis(benchmark::State& state) {
  const std::string& path = flac_file();
  for (auto _ : state) {
    auto result = analyze_flac_stream(path, never_cancelled(), {});
    if (!result) state.SkipWithError("FLAC analysis failed");
    benchmark::DoNotOptimize(result);
  }
}

void BM_Mp3DecodeOnly(benchmark::State& state) {
  const std::string& path = mp3_file();
  // Leaving before the loop reports this benchmark as skipped with an error, while the FLAC ones
  // still run.
  if (path.empty()) return state.SkipWithError("ffmpeg is needed to make the MP3 file");
  for (auto _ : state) {
    auto facts = scan_mp3_stream(path);
    if (!facts) state.SkipWithError("MP3 decode failed");
    benchmark::DoNotOptimize(facts);
  }
}

void BM_Mp3ReaderOnly(benchmark::State& state) {
  const std::string& path = mp3_file();
  if (path.empty()) return state.SkipWithError("ffmpeg is needed to make the MP3 file");
  for (auto _ : state) {
    SummingConsumer consumer;
    auto streamed = stream_mp3_frames(path, never_cancelled(), {}, consumer);
    if (!streamed) state.SkipWithError("MP3 reader failed");
    benchmark::DoNotOptimize(consumer.sum);
  }
}

void BM_Mp3Analysis(benchmark::State& state) {
  const std::string& path = mp3_file();
  if (path.empty()) return state.SkipWithError("ffmpeg is needed to make the MP3 file");
  for (auto _ : state) {
    auto result = analyze_mp3_stream(path, never_cancelled(), {});
    if (!result) state.SkipWithError("MP3 analysis failed");
    benchmark::DoNotOptimize(result);
  }
}

// Each repetition decodes the whole file once, and only aggregates such as the mean and median
// over the five are printed. Repetitions call the function again but reuse the file already made.
BENCHMARK(BM_FlacDecodeOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);
BENCHMARK(BM_FlacReaderOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);
BENCHMARK(BM_FlacAnalysis)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);
BENCHMARK(BM_Mp3DecodeOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);
BENCHMARK(BM_Mp3ReaderOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);
BENCHMARK(BM_Mp3Analysis)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);

}  // namespace
