#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "codec/records/record_codecs.h"
#include "codec/records_fixtures.h"
#include "codec/records_test_support.h"

namespace sonvira::codec {
namespace {

// Any finite double, spread over the whole range of exponents, so that every written number form (plain,
// with exponent, tiny, huge, negative zero) has to read back to the same bits.
double any_finite(std::mt19937_64& rng) {
  for (;;) {
    const double d = std::bit_cast<double>(rng());
    if (std::isfinite(d)) return d;
  }
}

std::string any_text(std::mt19937_64& rng) {
  static constexpr const char* kPieces[] = {
      "a",    "\"", "\\",   "\n",       "\t",           "\x01",
      "\x1f", "/",  "\x7f", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5",
      " ",    "{",  "]"};
  std::string text;
  const auto n = rng() % 8;
  for (std::uint64_t i = 0; i < n; ++i) text += kPieces[rng() % std::size(kPieces)];
  return text;
}

AnalysisHistoryEntry any_entry(std::mt19937_64& rng) {
  auto entry = fixtures::full_history_entry();
  auto& a = entry.analysis;
  a.sampleFrames = rng();
  a.durationSeconds = any_finite(rng);
  a.samplePeak = any_finite(rng);
  a.rmsDbfs = any_finite(rng);
  a.integratedLufs = (rng() & 1) ? std::optional<double>(any_finite(rng)) : std::nullopt;
  for (auto& point : a.overview) point = {any_finite(rng), any_finite(rng), any_finite(rng), any_finite(rng)};
  a.musicalAnalysis->bpm->alternatives = {any_finite(rng), any_finite(rng)};
  a.musicalAnalysis->energyProfile->peakSegmentIndex = rng();
  entry.score = any_finite(rng);
  entry.path = any_text(rng);
  entry.fileInfo->codec = any_text(rng);
  entry.triggeredRules[0].actualValue = JsonValue(any_finite(rng));
  entry.triggeredRules[1].actualValue = JsonValue(static_cast<std::int64_t>(rng()));
  entry.exportCheck->findings[1].replacements[any_text(rng)] = any_text(rng);
  return entry;
}

TEST(RecordRoundTrip, RandomEntriesReadBackEqualAndRewriteIdentically) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 300; ++i) {
    const auto entry = any_entry(rng);
    const auto compact = write_compact(entry);
    const auto indented = write_indented(entry, 2);
    auto from_text = read_stored_text<AnalysisHistoryEntry>(indented);
    ASSERT_TRUE(from_text) << from_text.error() << "\n" << indented;
    ASSERT_EQ(*from_text, entry) << indented;
    auto from_value = testing::value_road<AnalysisHistoryEntry>(compact);
    ASSERT_TRUE(from_value) << from_value.error();
    ASSERT_EQ(*from_value, entry) << compact;
    ASSERT_EQ(write_compact(*from_value), compact);
  }
}

}  // namespace
}  // namespace sonvira::codec
