#pragma once

// Import of an analysis history entry read back from a JSON analysis report. The whole entry is checked,
// down to every number of its measurements, before any file is touched; every failed check answers the
// one text "Imported analysis history entry is invalid.". A valid entry is stored under a new identifier
// "analysis-import-{now}-{n}" at the front of the history.

#include <string_view>

#include "codec/records/analysis_result.h"
#include "codec/records/history.h"
#include "library/analysis_history.h"
#include "library/storage_frame.h"

namespace sonvira::library {

inline constexpr std::string_view kImportedEntryInvalidText = "Imported analysis history entry is invalid.";

// The entry's own texts, counts and limits, then its measurements.
bool validate_imported_entry(const codec::AnalysisHistoryEntry& entry);

// The measurements (`analysis`), which calls the checks below.
bool validate_imported_history_entry(const codec::AudioAnalysisResult& analysis);
// `duration` is the analysis's durationSeconds; the bounds allow 0.01 s beyond it.
bool validate_imported_overview_points(const std::vector<codec::AudioOverviewPoint>& points, double duration);
bool validate_imported_issue_markers(const std::vector<codec::AudioIssueMarker>& markers, double duration);
bool validate_imported_musical_analysis(const codec::MusicalAnalysisResult& musical, double duration);
// `analyzed` is the musical analysis's analyzedSeconds.
bool validate_imported_energy_profile(const codec::EnergyProfile& profile, double analyzed);
bool validate_imported_transient_profile(const codec::TransientProfile& profile, double analyzed);

CommandResult<AnalysisHistory> import_analysis_history_entry(const StorageContext& context,
                                                             codec::AnalysisHistoryEntry entry);

// Trims the path (also into fileInfo), sets the new identifier and inserts the entry at the front.
StoreResult<AnalysisHistory> import_analysis_history_entry_in_store(const store::StoreIo& io,
                                                                    const std::string& folder,
                                                                    codec::AnalysisHistoryEntry entry,
                                                                    std::uint64_t now);

}  // namespace sonvira::library
