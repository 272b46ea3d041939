// What both project reports share: the default file name, the versions compared, the comparison rows and
// how a version's values are printed. No PDF or page code lives here, so the main script can carry it.

import { clean_file_stem, history_entry_deltas, type HistoryMetricDelta } from "../check";
import { fixed_decimal, is_present, MISSING_VALUE } from "../i18n/format";
import type { TrackProject, TrackProjectVersion } from "../types/records";

/** The stem of both default report names: the project's name cleaned, "project" when nothing is left. */
export function project_report_file_stem(name: string): string {
  return clean_file_stem(name, "project");
}

export function project_report_file_name(name: string, extension: "html" | "pdf"): string {
  return `${project_report_file_stem(name)}-sonvira-project.${extension}`;
}

export interface ProjectReportComparison {
  first: TrackProjectVersion;
  latest: TrackProjectVersion;
  rows: HistoryMetricDelta[];
}

/**
 * The first version (the last stored, as versions are newest first) against the latest (the first stored);
 * none unless they are two different versions. Rows missing a value on either side are left out.
 */
export function project_report_comparison(project: Pick<TrackProject, "versions">): ProjectReportComparison | null {
  const versions = project.versions;
  if (versions.length < 2) return null;
  const latest = versions[0];
  const first = versions[versions.length - 1];
  if (first.id === latest.id) return null;
  return { first, latest, rows: history_entry_deltas(latest.historyEntry, first.historyEntry) };
}

/** "first → latest" with the row's decimals, then its suffix; `arrow` is the form's own arrow. */
export function comparison_value(row: HistoryMetricDelta, arrow: string): string {
  return `${fixed_decimal(row.previous, row.decimals)}${arrow}${fixed_decimal(row.current, row.decimals)}${row.suffix}`;
}

/** A measurement with `decimals`, or "--" when it is missing. */
export function report_measurement(value: number | null | undefined, decimals: number): string {
  return is_present(value) ? fixed_decimal(value, decimals) : MISSING_VALUE;
}
