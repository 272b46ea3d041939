// The rows of Batch Check: one per scanned file, identified by its path.

import { percent_value } from "../../i18n/format";
import type { StatusLineKind } from "../../shell/statusLine";
import type { BatchItemResult, BatchRunSummary } from "./batchQueue";
import type { ScannedAudioFile } from "../../types/records";

/** `unsaved`: the file was checked, but its history entry could not be kept. */
export type BatchRowStatus = "pending" | "running" | "success" | "unsaved" | "error" | "cancelled";

export interface BatchFileRow {
  file: ScannedAudioFile;
  included: boolean;
  status: BatchRowStatus;
  /** 0..1 */
  progress: number;
  /** The mapped message of a failed file, or why an unsaved one's entry was not kept; else empty. */
  error: string;
}

/** What the worker of one file answers: the id of its saved history entry, or why none was kept. */
export type BatchFileOutcome = { saved: true; entryId: string } | { saved: false; saveFailure: unknown };

/** The counts of a run as its summary shows them: `success` counts the saved files only. */
export interface BatchFileSummary extends BatchRunSummary {
  unsaved: number;
}

export function summarize_batch_files(results: ReadonlyArray<BatchItemResult<unknown, BatchFileOutcome>>): BatchFileSummary {
  const summary: BatchFileSummary = { total: results.length, success: 0, unsaved: 0, error: 0, cancelled: 0 };
  for (const result of results) {
    if (result.status === "success" && result.value?.saved === false) summary.unsaved += 1;
    else summary[result.status] += 1;
  }
  return summary;
}

/**
 * The row of a settled file. A file that was checked counts as done for the bar (saved, unsaved or failed);
 * a cancelled file was not, so a cancelled run's bar shows how far it got.
 */
export function settled_row_patch(
  result: BatchItemResult<unknown, BatchFileOutcome>,
  errorText: (failure: unknown) => string,
): Pick<BatchFileRow, "status" | "progress" | "error"> {
  if (result.status === "cancelled") return { status: "cancelled", progress: 0, error: "" };
  if (result.status === "error") return { status: "error", progress: 1, error: errorText(result.error) };
  // The status says the entry was not kept; the line under it says why.
  if (result.value?.saved === false) return { status: "unsaved", progress: 1, error: errorText(result.value.saveFailure) };
  return { status: "success", progress: 1, error: "" };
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
export function batch_end_line(summary: BatchRunSummary & { unsaved?: number }): {
  key: "batch.cancelled" | "batch.complete" | "batch.completeUnsaved";
  kind: StatusLineKind;
} {
  if (summary.cancelled > 0) return { key: "batch.cancelled", kind: "idle" };
  if ((summary.unsaved ?? 0) > 0) return { key: "batch.completeUnsaved", kind: "attention" };
  return { key: "batch.complete", kind: summary.error > 0 ? "attention" : "done" };
}
