// The rows of Batch Check: one per scanned file, identified by its path.

import { percent_value } from "../../i18n/format";
import type { StatusLineKind } from "../../shell/statusLine";
import type { BatchRunSummary } from "./batchQueue";
import type { ScannedAudioFile } from "../../types/records";

export type BatchRowStatus = "pending" | "running" | "success" | "error" | "cancelled";

export interface BatchFileRow {
  file: ScannedAudioFile;
  included: boolean;
  status: BatchRowStatus;
  /** 0..1 */
  progress: number;
  /** The mapped message of a failed file, else empty. */
  error: string;
}

export function rows_from_scan(files: readonly ScannedAudioFile[]): BatchFileRow[] {
  return files.map((file) => ({ file, included: true, status: "pending", progress: 0, error: "" }));
}

/** The rows with the one of `path` changed; the others are the same objects. */
export function update_row(rows: readonly BatchFileRow[], path: string, patch: Partial<BatchFileRow>): BatchFileRow[] {
  return rows.map((row) => (row.file.path === path ? { ...row, ...patch } : row));
}

/**
 * The rows with the progress of `path` set in whole percent, as its bar shows it; the same list when that
 * changes nothing, so the thousands of events of a long file do not each render the list.
 */
export function with_row_progress(rows: BatchFileRow[], path: string, progress: number): BatchFileRow[] {
  const next = percent_value(progress) / 100;
  const row = rows.find((candidate) => candidate.file.path === path);
  if (!row || row.progress === next) return rows;
  return update_row(rows, path, { progress: next });
}

/** The mean progress of the included rows, at most 1; 0 without included rows. */
export function overall_progress(rows: readonly BatchFileRow[]): number {
  const included = rows.filter((row) => row.included);
  if (included.length === 0) return 0;
  const sum = included.reduce((total, row) => total + row.progress, 0);
  return Math.min(1, sum / included.length);
}

/** The state a row shows: its status, or `excluded` when left out. */
export function row_display_status(row: BatchFileRow): BatchRowStatus | "excluded" {
  return row.included ? row.status : "excluded";
}

/** The job id of file `index` of the run `runKey` ("{ms}-{counter}"). */
export function batch_job_id(runKey: string, index: number): string {
  return `batch-analysis-${runKey}-${index}`;
}

/**
 * The line a finished run ends on: a cancelled run says so; a run in which a file failed is complete
 * but needs a look, so it is never drawn as a success.
 */
export function batch_end_line(summary: BatchRunSummary): { key: "batch.cancelled" | "batch.complete"; kind: StatusLineKind } {
  if (summary.cancelled > 0) return { key: "batch.cancelled", kind: "idle" };
  return { key: "batch.complete", kind: summary.error > 0 ? "attention" : "done" };
}
