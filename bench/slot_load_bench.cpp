// Loading a Compare slot with two hours of audio, next to decoding the same file alone with the project's own
// decoder: an MP3 (a short encoded fixture of the tests repeated to two hours) and a 16-bit stereo WAV
// (generated here). Each round runs in a child process of its own, so the child's peak resident size
// (getrusage of the ended child) is that one piece of work's.
//
// BM_*DecodeAlone decodes and converts every sample into a small block that is reused (nothing kept);
// BM_*SlotLoad is the road of load_playback_slot: decoded, kept whole for playback, measured by the level and
// loudness meter, installed in a slot. Counters: the child's wall and processor seconds, its peak resident
// size, the decoded size (4 bytes per sample) and peak_per_decoded (the peak over the decoded size). The
// ratio of the two rows' times is the cost of keeping and measuring the signal on top of decoding it.
//
// Each row runs on a quiet machine (argument 0) and beside processes that keep half of the cores, then every
// core, busy (the argument is their count), as a build or a render beside the program would; the rows to
// compare are those with the same argument.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

#include "audio/audio_files.h"
#include "audio/mp3/decode.h"
#include "audio/pcm/file_reader.h"
#include "audio/pcm/samples.h"
#include "audio/pcm/wav.h"
#include "audio/playback/engine.h"
#include "audio/playback/runtime.h"
#include "bench_folder.h"

namespace {

using namespace sonvira::audio;
using Clock = std::chrono::steady_clock;

constexpr unsigned kRate = 44100;
constexpr std::uint64_t kSeconds = 2 * 60 * 60;

// The bench's files (see bench_folder.h).
const std::filesystem::path& bench_folder() {
  return sonvira::bench::bench_folder_named("slot-load-bench");
}

// The test fixture's frames (its ID3v2 tag left out) repeated until they reach two hours.
const std::string& mp3_file() {
  static const std::string path = [] {
    std::string bytes = sonvira::audio::testing::fixture_bytes("cbr_stereo_44k.mp3");
    if (bytes.size() > 10 && bytes.compare(0, 3, "ID3") == 0) {
      const auto b = [&](std::size_t i) { return static_cast<std::size_t>(bytes[i] & 0x7F); };
      bytes.erase(0, 10 + ((b(6) << 21) | (b(7) << 14) | (b(8) << 7) | b(9)));
    }
    if (bytes.empty()) return std::string();
    // How long one copy plays, from the decoder itself.
    std::uint64_t frames_per_copy = 0;
    const std::string once = (bench_folder() / "once.mp3").string();
    std::ofstream(once, std::ios::binary) << bytes;
    if (auto facts = scan_mp3_stream(once); facts && facts->channels != 0) {
      frames_per_copy = facts->sample_count / facts->channels;
    }
    if (frames_per_copy == 0) return std::string();
    const std::string file = (bench_folder() / "two-hours.mp3").string();
    std::ofstream out(file, std::ios::binary);
    for (std::uint64_t frames = 0; frames < kSeconds * kRate; frames += frames_per_copy) out << bytes;
    return out ? file : std::string();
  }();
  return path;
}

void put_u16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void put_u32(std::string& out, std::uint32_t v) {
  put_u16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put_u16(out, static_cast<std::uint16_t>(v >> 16));
}

// Two hours of 16-bit stereo at 44.1 kHz: a kick on every beat under a two-note pad.
const std::string& wav_file() {
  static const std::string path = [] {
    const std::string file = (bench_folder() / "two-hours.wav").string();
    const std::uint64_t frames = kSeconds * kRate;
    const auto data_bytes = static_cast<std::uint32_t>(frames * 4);
    std::string header = "RIFF";
    put_u32(header, 36 + data_bytes);
    header += "WAVEfmt ";
    put_u32(header, 16);
    put_u16(header, 1);
    put_u16(header, 2);
    put_u32(header, kRate);
    put_u32(header, kRate * 4);
    put_u16(header, 4);
    put_u16(header, 16);
    header += "data";
    put_u32(header, data_bytes);
    std::ofstream out(file, std::ios::binary);
    out << header;
    // One minute computed once and written again and again.
    std::string minute;
    const double beat = 60.0 / 124.0;
    for (std::uint64_t i = 0; i < 60 * kRate; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double since_beat = std::fmod(t, beat);
      const double kick =
          0.5 * std::exp(-since_beat / 0.08) * std::sin(2.0 * std::numbers::pi * 55.0 * since_beat);
      const double pad = 0.1 * (std::sin(2.0 * std::numbers::pi * 261.63 * t) +
                                std::sin(2.0 * std::numbers::pi * 329.63 * t));
      put_u16(minute,
              static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround((kick + pad) * 32000))));
      put_u16(minute,
              static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround((kick + 0.8 * pad) * 32000))));
    }
    for (std::uint64_t m = 0; m < kSeconds / 60; ++m) out << minute;
    return out ? file : std::string();
  }();
  return path;
}

// What a child tells of its piece of work.
struct ChildReport {
  double wall_seconds = 0;
  std::uint64_t samples = 0;  // decoded samples; 0 when the work failed
};

struct ChildFigures {
  ChildReport report;
  double cpu_seconds = 0;
  double peak_mb = 0;
};

// Runs `work` in a forked child and waits for it: the child's wall time and sample count through a pipe, its
// processor time and peak resident size from the kernel.
bool run_in_child(const std::function<std::uint64_t()>& work, ChildFigures& figures) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(pipe_ends[0]);
    const auto start = Clock::now();
    ChildReport report;
    report.samples = work();
    report.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const bool written = ::write(pipe_ends[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  ChildReport report;
  const bool read = ::read(pipe_ends[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  ::close(pipe_ends[0]);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid || !read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return false;
  figures.report = report;
  figures.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  figures.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return true;
}

// Processes that spin on a core each until this ends (or the bench does).
class CpuLoad {
 public:
  explicit CpuLoad(std::int64_t processes) {
    for (std::int64_t i = 0; i < processes; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
#if defined(__linux__)
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        volatile std::uint64_t spin = 0;
        while (true) spin = spin + 1;
      }
      if (pid > 0) spinners_.push_back(pid);
    }
  }
  CpuLoad(const CpuLoad&) = delete;
  CpuLoad& operator=(const CpuLoad&) = delete;
  ~CpuLoad() {
    for (const pid_t pid : spinners_) ::kill(pid, SIGKILL);
    for (const pid_t pid : spinners_) ::waitpid(pid, nullptr, 0);
  }

 private:
  std::vector<pid_t> spinners_;
};

// The loads each row runs beside: none, half the cores, every core.
void load_levels(benchmark::internal::Benchmark* bench) {
  const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
  bench->Arg(0)->Arg(std::max(1L, cores / 2))->Arg(cores);
}

void run_rounds(benchmark::State& state, const std::string& path,
                const std::function<std::uint64_t()>& work) {
  if (path.empty()) {
    state.SkipWithError("the bench file could not be made");
    return;
  }
  const CpuLoad load(state.range(0));
  double cpu = 0;
  double peak = 0;
  std::uint64_t samples = 0;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    ChildFigures figures;
    if (!run_in_child(work, figures) || figures.report.samples == 0) {
      state.SkipWithError("the child did not finish its work");
      return;
    }
    state.SetIterationTime(figures.report.wall_seconds);
    cpu += figures.cpu_seconds;
    peak = std::max(peak, figures.peak_mb);
    samples = figures.report.samples;
    ++rounds;
  }
  const double decoded_mb = static_cast<double>(samples) * 4.0 / (1024.0 * 1024.0);
  state.counters["cpu_s"] = rounds > 0 ? cpu / static_cast<double>(rounds) : 0;
  state.counters["peak_MiB"] = peak;
  state.counters["decoded_MiB"] = decoded_mb;
  state.counters["peak_per_decoded"] = decoded_mb > 0 ? peak / decoded_mb : 0;
  state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

// The slot load as the command runs it: decoded and measured, then installed.
std::uint64_t load_slot(const std::string& path) {
  PlaybackEngine engine;
  auto measured = decode_and_measure_slot_audio(path);
  if (!measured) return 0;
  const std::uint64_t samples = measured->audio.samples ? measured->audio.samples->size() : 0;
  if (!engine.install_measured_slot_audio(PlaybackSlotId::A, std::move(*measured))) return 0;
  return samples;
}

void BM_Mp3DecodeAlone(benchmark::State& state) {
  const std::string& path = mp3_file();
  run_rounds(state, path, [&]() -> std::uint64_t {
    float sum = 0;
    auto facts = stream_mp3_decoder(
        path, CancelFlag{}, ProgressTarget{},
        [&](std::span<const float> samples, const Mp3StreamFacts&) { sum += samples.back(); });
    benchmark::DoNotOptimize(sum);
    return facts ? facts->sample_count : 0;
  });
}

void BM_Mp3SlotLoad(benchmark::State& state) {
  const std::string& path = mp3_file();
  run_rounds(state, path, [&] { return load_slot(path); });
}

// The WAV's data read with the decoder's reader and converted block by block, as the decode converts it.
void BM_WavDecodeAlone(benchmark::State& state) {
  const std::string& path = wav_file();
  run_rounds(state, path, [&]() -> std::uint64_t {
    auto file = pcm::FileReader::open(path);
    if (!file) return 0;
    auto layout = pcm::read_wav_layout(*file, std::filesystem::file_size(path),
                                       {"WAV chunk overflow.", "WAV chunk extends beyond file size."});
    if (!layout) return 0;
    const pcm::WavFormat& format = layout->format;
    const std::size_t block = (std::size_t{1} << 20) / format.block_align;
    std::vector<std::byte> bytes(block * format.block_align);
    std::vector<double> converted(block * format.channels);
    std::vector<float> kept(block * format.channels);
    std::uint64_t samples = 0;
    for (const pcm::DataChunk& chunk : layout->data_chunks) {
      file->seek(chunk.start);
      const std::uint64_t frames = chunk.size / format.block_align;
      for (std::uint64_t first = 0; first < frames; first += block) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block, frames - first));
        if (!file->read_exact(std::span<std::byte>(bytes.data(), count * format.block_align))) return 0;
        if (!pcm::convert_frames(bytes.data(), count, format.block_align, format.channels, format.encoding(),
                                 converted.data())) {
          return 0;
        }
        for (std::size_t i = 0; i < count * format.channels; ++i) kept[i] = static_cast<float>(converted[i]);
        benchmark::DoNotOptimize(kept.data());
        samples += count * format.channels;
      }
    }
    return samples;
  });
}

// The WAV's bytes read alone, 1 MiB at a time, without conversion.
void BM_WavReadAlone(benchmark::State& state) {
  const std::string& path = wav_file();
  run_rounds(state, path, [&]() -> std::uint64_t {
    auto file = pcm::FileReader::open(path);
    if (!file) return 0;
    const std::uint64_t length = std::filesystem::file_size(path);
    std::vector<std::byte> bytes(std::size_t{1} << 20);
    for (std::uint64_t done = 0; done < length; done += bytes.size()) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), length - done));
      if (!file->read_exact(std::span<std::byte>(bytes.data(), count))) return 0;
      benchmark::DoNotOptimize(bytes.data());
    }
    return (length - 44) / 2;
  });
}

void BM_WavSlotLoad(benchmark::State& state) {
  const std::string& path = wav_file();
  run_rounds(state, path, [&] { return load_slot(path); });
}

BENCHMARK(BM_Mp3DecodeAlone)
    ->Apply(load_levels)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_Mp3SlotLoad)->Apply(load_levels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WavReadAlone)->Apply(load_levels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WavDecodeAlone)
    ->Apply(load_levels)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_WavSlotLoad)->Apply(load_levels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
