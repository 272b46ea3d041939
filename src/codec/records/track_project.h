#pragma once

// A track project: the work around one track, with its analysed versions, linked files, release checklist,
// creative brief and production profile and plan.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codec/records/creative_brief.h"
#include "codec/records/history.h"
#include "codec/records/production.h"
#include "codec/records/record_enums.h"
#include "codec/records/release_readiness.h"

namespace sonvira::codec {

struct ProjectLinkedFile {
  std::string id;
  std::string label;
  std::string path;
  std::uint64_t addedAtMs = 0;

  bool operator==(const ProjectLinkedFile&) const = default;
};

// One analysed version of the track; `historyEntry` is a complete snapshot of its check.
struct TrackProjectVersion {
  std::string id;
  std::string label;
  std::string notes;
  std::uint64_t addedAtMs = 0;
  AnalysisHistoryEntry historyEntry;

  bool operator==(const TrackProjectVersion&) const = default;
};

struct TrackProject {
  std::string id;
  std::string name;
  std::uint64_t createdAtMs = 0;
  std::uint64_t updatedAtMs = 0;
  TrackProjectStatus status = TrackProjectStatus::Draft;
  std::string notes;
  std::uint64_t notesUpdatedAtMs = 0;
  std::optional<std::string> referencePath;
  std::optional<std::string> referenceId;
  std::vector<ProjectLinkedFile> linkedFiles;
  std::vector<TrackProjectVersion> versions;
  ReleaseReadiness releaseReadiness;
  std::optional<CreativeBriefDraft> creativeBrief;
  std::optional<ProductionProfileSnapshot> productionProfile;
  std::optional<ProductionPlanSnapshot> productionPlan;

  bool operator==(const TrackProject&) const = default;
};

}  // namespace sonvira::codec
