// Analysis of a 74-second 320 kbit/s MP3 behind an ID3v2 tag of growing size, as cover art makes it: no tag,
// 1, 4 and 8 MiB, and a 15.5 MiB picture. Each tag holds one APIC frame of picture-like bytes (a JPEG start,
// then pseudo-random data, where a frame decoder searching for a frame header finds many false ones). The
// analysis runs with the stage threads it takes on a machine of 8 and of 4 cores (from five stage threads
// on, two threads decode the MP3 ahead of the meter); the time should stay that of the untagged file.
//
// BM_CancelDuringTagScan cancels the analysis of the 15.5 MiB file 100 ms after it started and counts the
// seconds from the cancel to the job's end (after_cancel_s), which should be a small fraction of a second
// wherever the decoders are.
//
// The MP3 is made with the ffmpeg tool (a bench-only package) from a WAV written here.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/analysis_pipeline.h"
#include "audio/audio_files.h"
#include "audio/mp3/analysis.h"
#include "audio/mp3/decode.h"
#include "bench_folder.h"

namespace {

using namespace sonvira::audio;
using Clock = std::chrono::steady_clock;

constexpr unsigned kRate = 44100;
constexpr std::size_t kFrames = std::size_t{74} * kRate;

// The bench's files (see bench_folder.h).
const std::filesystem::path& bench_folder() {
  return sonvira::bench::bench_folder_named("mp3-tag-bench");
}

void put_le(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A beat with a chord and a little noise, so the encoder spends its 320 kbit/s.
std::string wav_bytes() {
  std::string out = "RIFF";
  put_le(out, 36 + kFrames * 4, 4);
  out += "WAVEfmt ";
  put_le(out, 16, 4);
  put_le(out, 1, 2);
  put_le(out, 2, 2);
  put_le(out, kRate, 4);
  put_le(out, kRate * 4, 4);
  put_le(out, 4, 2);
  put_le(out, 16, 2);
  out += "data";
  put_le(out, kFrames * 4, 4);
  std::uint32_t noise = 12345;
  const double beat = 60.0 / 124.0;
  for (std::size_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double since_beat = std::fmod(t, beat);
    const double kick =
        0.5 * std::exp(-since_beat / 0.08) * std::sin(2.0 * std::numbers::pi * 55.0 * since_beat);
    const double pad =
        0.1 * (std::sin(2.0 * std::numbers::pi * 261.63 * t) + std::sin(2.0 * std::numbers::pi * 329.63 * t) +
               std::sin(2.0 * std::numbers::pi * 392.0 * t));
    noise = noise * 1664525u + 1013904223u;
    const double hiss = 0.03 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
    put_le(out,
           static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround((kick + pad + hiss) * 30000.0))),
           2);
    put_le(out,
           static_cast<std::uint16_t>(
               static_cast<std::int16_t>(std::lround((kick + 0.8 * pad - hiss) * 30000.0))),
           2);
  }
  return out;
}

// The encoded stream without any tag of ffmpeg's own; empty when ffmpeg is missing.
const std::string& untagged_stream() {
  static const std::string bytes = [] {
    const auto wav = bench_folder() / "source.wav";
    const auto mp3 = bench_folder() / "untagged.mp3";
    std::ofstream(wav, std::ios::binary) << wav_bytes();
    if (!sonvira::bench::encode_mp3(wav.string(), mp3.string(), 320, "-id3v2_version 0 -write_id3v1 0"))
      return std::string();
    return sonvira::audio::testing::file_bytes(mp3.string());
  }();
  return bytes;
}

// An ID3v2.3 tag of `tag_bytes` in all (header included) holding one APIC frame.
std::string picture_tag(std::size_t tag_bytes) {
  const std::size_t body = tag_bytes - 10;
  const std::size_t frame_body = body - 10;
  std::string tag = std::string("ID3\x03\x00\x00", 6);
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(static_cast<char>((body >> shift) & 0x7F));
  tag += "APIC";
  for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<char>((frame_body >> shift) & 0xFF));
  tag += std::string("\0\0", 2);
  const std::size_t start = tag.size();
  tag += std::string("\0image/jpeg\0\x03\0", 14);
  tag += "\xFF\xD8\xFF\xE0";
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  while (tag.size() < start + frame_body) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    tag.push_back(static_cast<char>(state & 0xFF));
  }
  return tag;
}

// The untagged stream behind a tag of `tag_kib` KiB (none for 0).
std::string tagged_file(std::int64_t tag_kib) {
  static std::map<std::int64_t, std::string> made;
  if (const auto found = made.find(tag_kib); found != made.end()) return found->second;
  const std::string& stream = untagged_stream();
  if (stream.empty()) return {};
  const auto path = bench_folder() / ("tag-" + std::to_string(tag_kib) + "k.mp3");
  std::ofstream out(path, std::ios::binary);
  if (tag_kib > 0) out << picture_tag(static_cast<std::size_t>(tag_kib) * 1024);
  out << stream;
  out.close();
  return made[tag_kib] = path.string();
}

CancelFlag new_flag() {
  return std::make_shared<std::atomic<bool>>(false);
}

void BM_TaggedMp3Analysis(benchmark::State& state) {
  const std::string path = tagged_file(state.range(0));
  if (path.empty()) return state.SkipWithError("ffmpeg is needed to make the MP3 file");
  const unsigned workers = analysis_worker_threads_for(static_cast<unsigned>(state.range(1)));
  for (auto _ : state) {
    auto result = analyze_mp3_stream(path, new_flag(), {}, workers);
    if (!result) state.SkipWithError(result.error().message().c_str());
    benchmark::DoNotOptimize(result);
  }
  state.counters["decoder_threads"] = mp3_decoder_threads_for(workers);
}

void BM_CancelDuringTagScan(benchmark::State& state) {
  const std::string path = tagged_file(state.range(0));
  if (path.empty()) return state.SkipWithError("ffmpeg is needed to make the MP3 file");
  const unsigned workers = analysis_worker_threads_for(static_cast<unsigned>(state.range(1)));
  double after_cancel = 0.0;
  for (auto _ : state) {
    const CancelFlag cancel = new_flag();
    Clock::time_point cancelled_at;
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      cancelled_at = Clock::now();
      cancel->store(true);
    });
    auto result = analyze_mp3_stream(path, cancel, {}, workers);
    const Clock::time_point ended = Clock::now();
    canceller.join();
    if (result) state.SkipWithError("the analysis ended before the cancel");
    after_cancel = std::max(0.0, std::chrono::duration<double>(ended - cancelled_at).count());
  }
  state.counters["after_cancel_s"] = after_cancel;
}

// Tag sizes in KiB, and the cores whose stage threads the analysis takes.
void tag_rows(benchmark::internal::Benchmark* bench) {
  for (const std::int64_t cores : {8, 4}) {
    for (const std::int64_t tag_kib : {0, 1024, 4096, 8192, 15872}) bench->Args({tag_kib, cores});
  }
}

BENCHMARK(BM_TaggedMp3Analysis)
    ->Apply(tag_rows)
    ->ArgNames({"tag_kib", "cores"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CancelDuringTagScan)
    ->Args({15872, 8})
    ->ArgNames({"tag_kib", "cores"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
