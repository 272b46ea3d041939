import { analysis, fileInfo } from "../check/fixtures";
import { RELEASE_MANUAL_ITEMS } from "./releaseReadiness";
import type { AnalysisHistoryEntry, TrackProject, TrackProjectVersion } from "../types/records";

// Hand-made projects for the tests: a plain stored check and a new project as the store makes them.

export function historyEntry(id: string, overrides: Partial<AnalysisHistoryEntry> = {}): AnalysisHistoryEntry {
  const path = overrides.path ?? `/music/${id}.wav`;
  return {
    id,
    path,
    fileName: `${id}.wav`,
    format: "wav",
    targetId: "streaming",
    score: 8,
    status: "excellent",
    createdAtMs: 1_700_000_000_000,
    analysis: analysis(),
    fileInfo: fileInfo({ path, fileName: `${id}.wav` }),
    triggeredRules: [],
    primaryRecommendationKey: null,
    exportCheck: {
      status: "pass",
      passedCount: 1,
      warningCount: 0,
      findings: [{ id: "format-wav", category: "format", severity: "pass", messageKey: "exportChecker.finding.formatRecommended", replacements: {} }],
    },
    appVersion: "1.0.0",
    scoringVersion: "technical-score-1",
    ...overrides,
  };
}

export function version(id: string, entry: AnalysisHistoryEntry = historyEntry(`entry-${id}`)): TrackProjectVersion {
  return { id, label: `Label ${id}`, notes: "", addedAtMs: 1_700_000_000_000, historyEntry: entry };
}

export function project(id: string, overrides: Partial<TrackProject> = {}): TrackProject {
  return {
    id,
    name: `Project ${id}`,
    createdAtMs: 1_700_000_000_000,
    updatedAtMs: 1_700_000_000_000,
    status: "draft",
    notes: "",
    notesUpdatedAtMs: 0,
    referencePath: null,
    referenceId: null,
    linkedFiles: [],
    versions: [],
    releaseReadiness: {
      finalAnalysisId: null,
      manualItems: RELEASE_MANUAL_ITEMS.map((item) => ({ id: item.id, enabled: item.enabledAtStart, completed: false })),
      customItems: [],
    },
    ...overrides,
  };
}
