// The Track Check screen's decisions that need no React: its stage, which kept snapshot belongs to the
// selected file, and what the screen shows when the selected file, the kept snapshot or a pending history
// action changes.

import type { AnalyzerSessionSnapshot } from "../shell/screenProps";
import type { AnalysisHistoryEntry, AudioAnalysisResult, AudioFileInfo } from "../types/records";

export type AnalyzerStage = "empty" | "ready" | "analyzing" | "result";

export function analyzer_stage(state: {
  isAnalyzing: boolean;
  hasResult: boolean;
  hasFile: boolean;
}): AnalyzerStage {
  if (state.isAnalyzing) return "analyzing";
  if (state.hasResult) return "result";
  if (state.hasFile) return "ready";
  return "empty";
}

/** A history action waiting for the selected-file change that it caused. */
export interface PendingHistoryAction {
  entry: AnalysisHistoryEntry;
  mode: "open" | "repeat";
}

/** The snapshot when both it and the file exist and name the same path; else null. */
export function snapshot_for_file(
  snapshot: AnalyzerSessionSnapshot | null | undefined,
  file: AudioFileInfo | null | undefined,
): AnalyzerSessionSnapshot | null {
  if (!snapshot || !file) return null;
  return snapshot.path === file.path ? snapshot : null;
}

export type Reconciliation =
  /** Show the stored result of the entry with its (known) target, and publish it as the snapshot. */
  | { kind: "open"; targetId: string; result: AudioAnalysisResult; entry: AnalysisHistoryEntry; snapshot: AnalyzerSessionSnapshot }
  /** Check the selected file again with the entry's (known) target. */
  | { kind: "repeat"; targetId: string; entry: AnalysisHistoryEntry }
  /** The kept snapshot belongs to the selected file: show its result. */
  | { kind: "snapshot"; snapshot: AnalyzerSessionSnapshot }
  /** Nothing to show: a file without a result, or no file; no snapshot is published. */
  | { kind: "none"; hasFile: boolean };

/**
 * What the screen shows for the selected file. A pending action whose entry names the selected path wins
 * (and is used up); `known_target` turns a stored target id into one the assessment knows.
 */
export function reconcile_selection(
  file: AudioFileInfo | null,
  snapshot: AnalyzerSessionSnapshot | null,
  pending: PendingHistoryAction | null,
  known_target: (targetId: string) => string,
): Reconciliation {
  if (pending && file && file.path === pending.entry.path) {
    const targetId = known_target(pending.entry.targetId);
    if (pending.mode === "repeat") return { kind: "repeat", targetId, entry: pending.entry };
    const entry = pending.entry;
    return {
      kind: "open",
      targetId,
      result: entry.analysis,
      entry,
      snapshot: { path: file.path, targetId, result: entry.analysis, historyEntry: entry },
    };
  }
  const kept = snapshot_for_file(snapshot, file);
  if (kept) return { kind: "snapshot", snapshot: kept };
  return { kind: "none", hasFile: file !== null };
}

/** The job id of one single check. */
export function analysis_job_id(nowMs: number): string {
  return `analysis-${nowMs}`;
}
