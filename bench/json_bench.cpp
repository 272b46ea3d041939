// Throughput of the JSON roads on a store-like text of about 20 MB: history entries holding analysis
// results (mostly numbers in lists of small records), read straight from the text into records, parsed into
// the value model and decoded, and written compact and indented.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codec/enums.h"
#include "codec/json_reader.h"
#include "codec/record.h"

namespace bench_records {

namespace codec = sonvira::codec;

struct Point {
  double start_seconds = 0, end_seconds = 0, peak_dbfs = 0, rms_dbfs = 0;
};
constexpr auto json_table(codec::RecordTag<Point>) {
  return codec::record("AudioOverviewPoint", codec::field("startSeconds", &Point::start_seconds),
                       codec::field("endSeconds", &Point::end_seconds),
                       codec::field("peakDbfs", &Point::peak_dbfs),
                       codec::field("rmsDbfs", &Point::rms_dbfs));
}

struct Marker {
  codec::IssueMarkerKind kind{};
  codec::IssueMarkerSeverity severity{};
  double start_seconds = 0, end_seconds = 0;
  std::optional<double> value, threshold;
};
constexpr auto json_table(codec::RecordTag<Marker>) {
  return codec::record(
      "AudioIssueMarker", codec::field("kind", &Marker::kind), codec::field("severity", &Marker::severity),
      codec::field("startSeconds", &Marker::start_seconds), codec::field("endSeconds", &Marker::end_seconds),
      codec::field("value", &Marker::value, codec::none),
      codec::field("threshold", &Marker::threshold, codec::none));
}

struct Analysis {
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  std::uint64_t sample_frames = 0;
  double duration_seconds = 0, sample_peak_dbfs = 0, rms_dbfs = 0;
  std::optional<double> integrated_lufs;
  std::vector<Point> overview;
  std::vector<Marker> issue_markers;
};
constexpr auto json_table(codec::RecordTag<Analysis>) {
  using R = Analysis;
  return codec::record(
      "AudioAnalysisResult", codec::field("sampleRate", &R::sample_rate),
      codec::field("channels", &R::channels), codec::field("sampleFrames", &R::sample_frames),
      codec::field("durationSeconds", &R::duration_seconds),
      codec::field("samplePeakDbfs", &R::sample_peak_dbfs), codec::field("rmsDbfs", &R::rms_dbfs),
      codec::field("integratedLufs", &R::integrated_lufs, codec::none),
      codec::field("overview", &R::overview, codec::defaulted),
      codec::field("issueMarkers", &R::issue_markers, codec::defaulted));
}

struct Entry {
  std::string id, path, file_name, format, target_id;
  double score = 0;
  std::string status;
  std::uint64_t created_at_ms = 0;
  Analysis analysis;
  std::string app_version = "unknown";
};
constexpr auto json_table(codec::RecordTag<Entry>) {
  using R = Entry;
  return codec::record("AnalysisHistoryEntry", codec::field("id", &R::id), codec::field("path", &R::path),
                       codec::field("fileName", &R::file_name), codec::field("format", &R::format),
                       codec::field("targetId", &R::target_id), codec::field("score", &R::score),
                       codec::field("status", &R::status), codec::field("createdAtMs", &R::created_at_ms),
                       codec::field("analysis", &R::analysis),
                       codec::field("appVersion", &R::app_version, codec::defaulted));
}

struct Store {
  std::uint32_t schema_version = 10;
  std::vector<Entry> analysis_history;
};
constexpr auto json_table(codec::RecordTag<Store>) {
  return codec::record("AppStorageData", codec::field("schemaVersion", &Store::schema_version),
                       codec::field("analysisHistory", &Store::analysis_history));
}

Store make_store(std::size_t target_bytes) {
  Store store;
  std::size_t i = 0;
  while (true) {
    Entry e;
    e.id = "analysis-1734000000000-" + std::to_string(i);
    e.path = "/home/producer/Музыка/exports/track " + std::to_string(i) + " (master v3).wav";
    e.file_name = "track " + std::to_string(i) + " (master v3).wav";
    e.format = "wav";
    e.target_id = "streaming";
    e.score = 87.5 + static_cast<double>(i % 10) / 3.0;
    e.status = "good";
    e.created_at_ms = 1734000000000ull + i * 1000;
    e.analysis.sample_rate = 48000;
    e.analysis.channels = 2;
    e.analysis.sample_frames = 10'000'000 + i;
    e.analysis.duration_seconds = 208.33333333333334;
    e.analysis.sample_peak_dbfs = -0.31;
    e.analysis.rms_dbfs = -11.87;
    e.analysis.integrated_lufs = -9.42;
    for (int p = 0; p < 400; ++p) {
      double t = p * 0.5208333333333334;
      e.analysis.overview.push_back(
          {t, t + 0.5208333333333334, -1.0 - (p % 17) * 0.37, -12.0 - (p % 11) * 0.61});
    }
    for (int m = 0; m < 6; ++m) {
      e.analysis.issue_markers.push_back({static_cast<codec::IssueMarkerKind>(m),
                                          codec::IssueMarkerSeverity::Warning, m * 12.25, m * 12.25 + 0.5,
                                          m % 2 ? std::optional(-0.05) : std::nullopt, -0.1});
    }
    store.analysis_history.push_back(std::move(e));
    ++i;
    if (i % 16 == 0 && codec::write_indented(store).size() >= target_bytes) break;
  }
  return store;
}

const Store& store() {
  static const Store s = make_store(20u << 20);
  return s;
}

const std::string& indented_text() {
  static const std::string text = codec::write_indented(store());
  return text;
}

}  // namespace bench_records

namespace {

using namespace bench_records;
namespace codec = sonvira::codec;

void BM_ReadStoreText(benchmark::State& state) {
  const std::string& text = indented_text();
  for (auto _ : state) {
    auto read = codec::read_stored_text<Store>(text);
    if (!read) state.SkipWithError(read.error().c_str());
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadStoreText)->Unit(benchmark::kMillisecond);

void BM_ParseValueAndDecode(benchmark::State& state) {
  const std::string& text = indented_text();
  for (auto _ : state) {
    auto parsed = codec::parse_json(text);
    auto decoded = codec::decode_value<Store>(parsed.value);
    if (!decoded) state.SkipWithError(decoded.error().c_str());
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseValueAndDecode)->Unit(benchmark::kMillisecond);

void BM_WriteIndented(benchmark::State& state) {
  const Store& s = store();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = codec::write_indented(s);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteIndented)->Unit(benchmark::kMillisecond);

void BM_WriteCompact(benchmark::State& state) {
  const Store& s = store();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = codec::write_compact(s);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);

}  // namespace
