#pragma once

// One track of the reference library: an audio file on the user's disk with its details, header facts and,
// when it was analysed, its measurements.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codec/records/analysis_result.h"
#include "codec/records/history.h"

namespace sonvira::codec {

struct ReferenceEntry {
  std::string id;
  std::string path;
  std::string fileName;
  std::string title;
  std::string artist;
  std::vector<std::string> tags;
  std::string comment;
  HistoryAudioFileInfo file;
  std::optional<AudioAnalysisResult> analysis;
  std::uint64_t addedAtMs = 0;
  std::uint64_t updatedAtMs = 0;

  bool operator==(const ReferenceEntry&) const = default;
};

// What the interface sends to add a reference: the entry less its identifier and times.
struct NewReferenceEntry {
  std::string path;
  std::string fileName;
  std::string title;
  std::string artist;
  std::vector<std::string> tags;
  std::string comment;
  HistoryAudioFileInfo file;
  std::optional<AudioAnalysisResult> analysis;

  bool operator==(const NewReferenceEntry&) const = default;
};

}  // namespace sonvira::codec
