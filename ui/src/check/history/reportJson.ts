// The JSON backup of one saved check: the entry as stored, in a small envelope with its kind, schema
// version, export time and whether the local path went with it.

import type { AnalysisHistoryEntry, HistoryAudioFileInfo } from "../../types/records";

export const ANALYSIS_REPORT_TYPE = "sonvira.analysis-report";
/** The kind written by earlier releases; read as the current one. */
export const LEGACY_ANALYSIS_REPORT_TYPE = "ashgrovedesk.analysis-report";
export const ANALYSIS_REPORT_SCHEMA_VERSION = 1;

/** A stored entry whose path (and its file facts' path) may have been left out. */
export type ReportEntry = Omit<AnalysisHistoryEntry, "path" | "fileInfo"> & {
  path: string | null;
  fileInfo: (Omit<HistoryAudioFileInfo, "path"> & { path: string | null }) | null;
};

export interface AnalysisJsonReport {
  reportType: string;
  reportSchemaVersion: number;
  exportedAtMs: number;
  privacy: { localPathIncluded: boolean };
  entry: ReportEntry;
}

export interface ReportOptions {
  /** Whether the local source path leaves the program; off unless the user asks for it. */
  includeLocalPath?: boolean;
}

export interface JsonReportOptions extends ReportOptions {
  exportedAtMs?: number;
}

export function build_json_report(entry: AnalysisHistoryEntry, options: JsonReportOptions = {}): AnalysisJsonReport {
  const included = options.includeLocalPath === true;
  const path = included ? entry.path : null;
  return {
    reportType: ANALYSIS_REPORT_TYPE,
    reportSchemaVersion: ANALYSIS_REPORT_SCHEMA_VERSION,
    exportedAtMs: options.exportedAtMs ?? Date.now(),
    privacy: { localPathIncluded: included },
    entry: { ...entry, path, fileInfo: entry.fileInfo ? { ...entry.fileInfo, path } : null },
  };
}

/** The backup as written to disk: two-space indent and one closing line break. */
export function serialize_json_report(entry: AnalysisHistoryEntry, options: JsonReportOptions = {}): string {
  return `${JSON.stringify(build_json_report(entry, options), null, 2)}\n`;
}
