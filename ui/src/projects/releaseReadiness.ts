// The release checklist's rules: the fixed release tasks, the automatic checks read from the final
// version, and the preparation summary.

import type {
  AnalysisHistoryEntry,
  ReleaseCustomItem,
  ReleaseManualItem,
  TrackProject,
  TrackProjectVersion,
} from "../types/records";

export interface ReleaseManualItemDefinition {
  id: string;
  labelKey: string;
  enabledAtStart: boolean;
}

const manual = (id: string, name: string, enabledAtStart: boolean): ReleaseManualItemDefinition => ({
  id,
  labelKey: `release.manual.${name}`,
  enabledAtStart,
});

/** The sixteen release tasks in display order; four only some releases need start uncounted. */
export const RELEASE_MANUAL_ITEMS: readonly ReleaseManualItemDefinition[] = Object.freeze([
  manual("cover-ready", "coverReady", true),
  manual("track-title-checked", "trackTitleChecked", true),
  manual("artist-name-checked", "artistNameChecked", true),
  manual("credits-recorded", "creditsRecorded", true),
  manual("lyrics-prepared", "lyricsPrepared", true),
  manual("instrumental-prepared", "instrumentalPrepared", false),
  manual("clean-version-prepared", "cleanVersionPrepared", false),
  manual("isrc-received", "isrcReceived", false),
  manual("upc-received", "upcReceived", false),
  manual("headphones-checked", "headphonesChecked", true),
  manual("phone-checked", "phoneChecked", true),
  manual("car-checked", "carChecked", true),
  manual("mono-checked", "monoChecked", true),
  manual("start-end-checked", "startEndChecked", true),
  manual("release-date-chosen", "releaseDateChosen", true),
  manual("delivered-to-distributor", "deliveredToDistributor", true),
]);

export const MAX_CUSTOM_LABEL = 120;

export interface AutomaticReleaseCheck {
  id: string;
  labelKey: string;
  completed: boolean;
}

/** The version whose check is the final one; none when the id is unset or names no version. */
export function final_version(project: Pick<TrackProject, "versions" | "releaseReadiness">): TrackProjectVersion | null {
  const id = project.releaseReadiness.finalAnalysisId;
  if (!id) return null;
  return project.versions.find((version) => version.historyEntry.id === id) ?? null;
}

const finite = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
const positive = (value: unknown) => finite(value) && value > 0;

/**
 * The nine read-only checks of the final check. `fileAvailable` is false only when the final file is
 * known to be missing; unknown availability counts as available.
 */
export function automatic_release_checks(entry: AnalysisHistoryEntry | null, fileAvailable: boolean | null): AutomaticReleaseCheck[] {
  const info = entry?.fileInfo ?? null;
  const analysis = entry?.analysis ?? null;
  const format = entry?.exportCheck?.findings?.find((finding) => finding.category === "format") ?? null;
  const channels = info?.channels ?? analysis?.channels;
  const readable = entry !== null && analysis !== null && positive(analysis.durationSeconds) && positive(analysis.sampleFrames);
  const rows: [string, string, boolean][] = [
    ["final-audio-selected", "finalAudioSelected", entry !== null && fileAvailable !== false],
    ["format-suitable", "formatSuitable", format !== null && format.severity === "pass"],
    ["sample-rate-defined", "sampleRateDefined", positive(info?.sampleRate ?? analysis?.sampleRate)],
    ["bit-depth-defined", "bitDepthDefined", info !== null && positive(info.bitDepth)],
    ["true-peak-checked", "truePeakChecked", finite(analysis?.truePeakDbtp)],
    ["integrated-lufs-checked", "integratedLufsChecked", finite(analysis?.integratedLufs)],
    ["stereo-correlation-checked", "stereoCorrelationChecked", analysis !== null && (channels === 1 || finite(analysis.stereoCorrelation))],
    ["file-readable", "fileReadable", readable],
    ["technical-check-complete", "technicalCheckComplete", readable],
  ];
  return rows.map(([id, name, completed]) => ({ id, labelKey: `release.automatic.${name}`, completed: entry !== null && completed }));
}

export interface ReleaseReadinessSummary {
  automaticCompleted: number;
  automaticTotal: number;
  checklistCompleted: number;
  checklistTotal: number;
  overallCompleted: number;
  overallTotal: number;
  /** Whole number 0..100. */
  overallPercent: number;
}

/** Counts the automatic checks and the counted (enabled) manual and custom tasks. */
export function release_readiness_summary(
  checks: readonly AutomaticReleaseCheck[],
  manualItems: readonly ReleaseManualItem[],
  customItems: readonly ReleaseCustomItem[],
): ReleaseReadinessSummary {
  const counted = [...manualItems, ...customItems].filter((item) => item.enabled);
  const automaticCompleted = checks.filter((check) => check.completed).length;
  const automaticTotal = checks.length;
  const checklistCompleted = counted.filter((item) => item.completed).length;
  const checklistTotal = counted.length;
  const overallCompleted = automaticCompleted + checklistCompleted;
  const overallTotal = automaticTotal + checklistTotal;
  return {
    automaticCompleted,
    automaticTotal,
    checklistCompleted,
    checklistTotal,
    overallCompleted,
    overallTotal,
    overallPercent: overallTotal === 0 ? 0 : Math.round((overallCompleted / overallTotal) * 100),
  };
}

/** The stored manual items in the table's order; ids the table lacks are not shown. */
export function shown_manual_items(stored: readonly ReleaseManualItem[]): { item: ReleaseManualItem; definition: ReleaseManualItemDefinition }[] {
  const rows: { item: ReleaseManualItem; definition: ReleaseManualItemDefinition }[] = [];
  for (const definition of RELEASE_MANUAL_ITEMS) {
    const item = stored.find((candidate) => candidate.id === definition.id);
    if (item) rows.push({ item, definition });
  }
  return rows;
}
