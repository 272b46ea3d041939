#pragma once

// The JSON form of a project's release checklist. No key of the checklist is required: an absent list of
// fixed tasks is the sixteen default rows, while a present empty list stays empty.

#include "codec/record.h"
#include "codec/records/release_readiness.h"

namespace sonvira::codec {

constexpr auto json_table(RecordTag<ReleaseManualItem>) {
  using R = ReleaseManualItem;
  return record("ReleaseManualItem", field("id", &R::id), field("enabled", &R::enabled),
                field("completed", &R::completed));
}

constexpr auto json_table(RecordTag<ReleaseCustomItem>) {
  using R = ReleaseCustomItem;
  return record("ReleaseCustomItem", field("id", &R::id), field("label", &R::label),
                field("enabled", &R::enabled), field("completed", &R::completed),
                field("createdAtMs", &R::createdAtMs));
}

constexpr auto json_table(RecordTag<ReleaseReadiness>) {
  using R = ReleaseReadiness;
  return record("ReleaseReadiness", field("finalAnalysisId", &R::finalAnalysisId, defaulted),
                field("manualItems", &R::manualItems, defaulted),
                field("customItems", &R::customItems, defaulted));
}

}  // namespace sonvira::codec
