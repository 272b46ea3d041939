// A file's bytes on the command channel: reading a byte-array argument of 1, 4 and 16 MiB (the JSON text
// the page sends, about four bytes per byte), and the whole save_pdf_report command with the largest PDF it
// accepts, from the argument text to the file on disk. The peak memory of the process (its largest resident
// size so far) is reported as a counter.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "codec/args/payload_reader.h"
#include "codec/json_writer.h"
#include "commands/app_context.h"
#include "commands/invoke.h"

namespace {

namespace codec = sonvira::codec;
namespace commands = sonvira::commands;

// The arguments of save_pdf_report for a PDF of `size` random bytes, as compact JSON.
std::string pdf_arguments(const std::string& path, std::size_t size) {
  std::mt19937 random(2026);
  std::string text;
  text.reserve(size * 4 + path.size() + 64);  // no doubling while it is built, so the peak is the command's
  text += "{\"path\":";
  codec::append_json_text(text, path);
  text += ",\"bytes\":[37,80,68,70,45";
  for (std::size_t i = 5; i < size; ++i) {
    text += ',';
    text += std::to_string(random() & 0xFF);
  }
  text += "]}";
  return text;
}

double peak_resident_mb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string bench_path() {
  return (std::filesystem::temp_directory_path() / ("sonvira-bench-" + std::to_string(::getpid()) + ".pdf"))
      .string();
}

void BM_ReadByteArrayArgument(benchmark::State& state) {
  const std::string text = pdf_arguments("/r.pdf", static_cast<std::size_t>(state.range(0)) << 20);
  const std::string_view key = "bytes";
  codec::CommandArguments read;
  for (auto _ : state) {
    const bool ok = codec::read_command_arguments(text, std::span<const std::string_view>(&key, 1), read);
    if (!ok || read.byte_arrays.at("bytes").bytes.size() != static_cast<std::size_t>(state.range(0)) << 20) {
      state.SkipWithError("the argument was not read");
      break;
    }
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["json_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadByteArrayArgument)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_SavePdfReport16MiB(benchmark::State& state) {
  const std::string path = bench_path();
  commands::AppContext context;
  commands::AppHandle app;
  commands::CommandEnv env{context, app};
  state.counters["before_text_rss_MB"] = peak_resident_mb();
  const std::string text = pdf_arguments(path, 16u << 20);
  state.counters["with_text_rss_MB"] = peak_resident_mb();
  for (auto _ : state) {
    commands::CommandReply reply;
    commands::invoke_command(env, "save_pdf_report", text,
                             [&](commands::CommandReply r) { reply = std::move(r); });
    if (!reply.ok) {
      state.SkipWithError(reply.text.c_str());
      break;
    }
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // The argument text itself (about 64 MB) is part of the peak, as it is in the shell that received it.
  state.counters["peak_rss_MB"] = peak_resident_mb();
}
BENCHMARK(BM_SavePdfReport16MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
