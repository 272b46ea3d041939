#pragma once

// One finished check of an audio file as the analysis history keeps it, with the details the interface's
// assessment attached: the file's header facts, the rules that fired and the export check.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "codec/json_value.h"
#include "codec/records/analysis_result.h"

namespace sonvira::codec {

// The header facts of one audio file as stored; `format` is the audio format's wire string held as a text.
struct HistoryAudioFileInfo {
  std::string path;
  std::string fileName;
  std::string extension;
  std::string format;
  std::string formatLabel;
  std::string codec;
  std::uint64_t fileSizeBytes = 0;
  std::optional<double> durationSeconds;
  std::optional<std::uint32_t> sampleRate;
  std::optional<std::uint16_t> channels;
  std::optional<std::uint16_t> bitDepth;
  std::optional<std::uint64_t> sampleFrames;

  bool operator==(const HistoryAudioFileInfo&) const = default;
};

// One fired assessment rule. `actualValue` keeps whatever JSON value the rule saw, numbers with their kind.
struct HistoryRuleResult {
  std::string id;
  std::string metric;
  std::string severity;
  std::string messageKey;
  double scoreImpact = 0.0;
  JsonValue actualValue;
  std::string expected;
  std::string rationale;

  bool operator==(const HistoryRuleResult&) const = default;
};

// One finding of the export check; `replacements` fills the named placeholders of its message, kept in
// ascending byte order of the names.
struct HistoryExportFinding {
  std::string id;
  std::string category;
  std::string severity;
  std::string messageKey;
  std::map<std::string, std::string> replacements;

  bool operator==(const HistoryExportFinding&) const = default;
};

// The two counts are the interface's and are not tied to `findings`.
struct HistoryExportCheck {
  std::string status;
  std::uint64_t passedCount = 0;
  std::uint64_t warningCount = 0;
  std::vector<HistoryExportFinding> findings;

  bool operator==(const HistoryExportCheck&) const = default;
};

// The program version of an entry stored without one.
std::string default_app_version();

// The assessment rules' version of an entry stored without one.
std::string default_scoring_version();

struct AnalysisHistoryEntry {
  std::string id;
  std::string path;
  std::string fileName;
  std::string format;
  std::string targetId;
  double score = 0.0;
  std::string status;
  std::uint64_t createdAtMs = 0;
  AudioAnalysisResult analysis;
  std::optional<HistoryAudioFileInfo> fileInfo;
  std::vector<HistoryRuleResult> triggeredRules;
  std::optional<std::string> primaryRecommendationKey;
  std::optional<HistoryExportCheck> exportCheck;
  std::string appVersion = default_app_version();
  std::string scoringVersion = default_scoring_version();

  bool operator==(const AnalysisHistoryEntry&) const = default;
};

// What the interface sends to store a fresh analysis: every key of a stored entry but the identifier and the
// creation time, which the storage command gives it.
struct NewAnalysisHistoryEntry {
  std::string path;
  std::string fileName;
  std::string format;
  std::string targetId;
  double score = 0.0;
  std::string status;
  AudioAnalysisResult analysis;
  HistoryAudioFileInfo fileInfo;
  std::vector<HistoryRuleResult> triggeredRules;
  std::optional<std::string> primaryRecommendationKey;
  HistoryExportCheck exportCheck;
  std::string appVersion;
  std::string scoringVersion;

  bool operator==(const NewAnalysisHistoryEntry&) const = default;
};

}  // namespace sonvira::codec
