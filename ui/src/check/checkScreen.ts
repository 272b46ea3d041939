// The Track Check screen's state in one object and the steps that change it: the check of the chosen file,
// the saved checks of the history beside it and the report task that runs. The screen's hooks take the state
// and its dispatch whole (./useTrackCheck, ./useCheckHistory), so a new piece of state is written here once.

import type { TextKey } from "../i18n/translate";
import { EMPTY_STATUS_LINE, type StatusLine, type StatusLineKind } from "../shell/statusLine";
import type { AnalyzerSessionSnapshot } from "../shell/screenProps";
import type { AnalysisHistoryEntry, AudioAnalysisResult, AudioFileInfo } from "../types/records";
import { snapshot_for_file, type Reconciliation } from "./analyzerSession";

export const DEFAULT_TARGET = "streaming";

/** The report task that runs: a saved check's export, or the import of a backup. */
export type ReportTask = { kind: "export"; entryId: string } | { kind: "import" };

export interface CheckScreenState {
  audioInfo: AudioFileInfo | null;
  result: AudioAnalysisResult | null;
  targetId: string;
  isAnalyzing: boolean;
  isBatchRunning: boolean;
  /** The results panel is shown: from a check's start until the file or the target changes. */
  showResults: boolean;
  status: StatusLine;
  /** The saved check the result belongs to (provisional until the store answers). */
  entry: AnalysisHistoryEntry | null;
  /** Counts the saved results opened from the history; each one is brought into view once it is shown. */
  openedCount: number;
  history: AnalysisHistoryEntry[];
  historyMessage: StatusLine;
  reportTask: ReportTask | null;
}

export type CheckScreenEvent =
  /** Another file was chosen on this screen: it waits for its check. */
  | { kind: "file-chosen"; info: AudioFileInfo; status: StatusLine }
  /** Another target: the result measured against the last one is dropped. */
  | { kind: "target-changed"; targetId: string; status: StatusLine }
  | { kind: "check-started"; status: StatusLine }
  | { kind: "check-finished"; result: AudioAnalysisResult; status: StatusLine }
  | { kind: "check-ended" }
  /** The check's entry: provisional, then the one the store kept with the history it answered. */
  | { kind: "check-kept"; entry: AnalysisHistoryEntry; history?: AnalysisHistoryEntry[] }
  /** The shell's selected file changed, with what the screen then shows (./analyzerSession). */
  | { kind: "selected"; file: AudioFileInfo | null; outcome: Reconciliation; status: StatusLine | null }
  | { kind: "status"; status: StatusLine }
  | { kind: "batch-running"; running: boolean }
  | { kind: "history"; history: AnalysisHistoryEntry[] }
  | { kind: "history-message"; message: StatusLine }
  | { kind: "report-task"; task: ReportTask | null };

/** The state on arrival: the kept snapshot of the selected file is shown again. */
export function initial_check_screen(
  selected: AudioFileInfo | null,
  snapshot: AnalyzerSessionSnapshot | null | undefined,
  ready: StatusLine,
): CheckScreenState {
  const kept = snapshot_for_file(snapshot, selected);
  return {
    audioInfo: selected,
    result: kept?.result ?? null,
    targetId: kept?.targetId ?? DEFAULT_TARGET,
    isAnalyzing: false,
    isBatchRunning: false,
    showResults: kept !== null,
    status: ready,
    entry: kept?.historyEntry ?? null,
    openedCount: 0,
    history: [],
    historyMessage: EMPTY_STATUS_LINE,
    reportTask: null,
  };
}

/** The fraction the progress bar shows after an event, or null where it keeps its value. */
export function progress_after(event: CheckScreenEvent): number | null {
  switch (event.kind) {
    case "file-chosen":
    case "target-changed":
    case "check-started":
      return 0;
    case "check-finished":
      return 1;
    case "selected":
      return event.outcome.kind === "open" || event.outcome.kind === "snapshot" ? 1 : 0;
    default:
      return null;
  }
}

/** The status line a change of the selected file writes; null for a repeated check, whose start writes its own. */
export function selection_status(outcome: Reconciliation): { kind: StatusLineKind; key: TextKey } | null {
  switch (outcome.kind) {
    case "open":
      return { kind: "done", key: "analyzer.historyOpened" };
    case "snapshot":
      return { kind: "done", key: "analyzer.complete" };
    case "none":
      return { kind: "idle", key: outcome.hasFile ? "analyzer.readySelected" : "analyzer.ready" };
    case "repeat":
      return null;
  }
}

export function check_screen_reducer(state: CheckScreenState, event: CheckScreenEvent): CheckScreenState {
  switch (event.kind) {
    case "file-chosen":
      return { ...state, audioInfo: event.info, result: null, showResults: false, status: event.status };
    case "target-changed":
      return { ...state, targetId: event.targetId, result: null, entry: null, showResults: false, status: event.status };
    case "check-started":
      return { ...state, result: null, isAnalyzing: true, showResults: true, status: event.status };
    case "check-finished":
      return { ...state, result: event.result, status: event.status };
    case "check-ended":
      return { ...state, isAnalyzing: false };
    case "check-kept":
      return { ...state, entry: event.entry, history: event.history ?? state.history };
    case "selected":
      return selected(state, event.file, event.outcome, event.status);
    case "status":
      return { ...state, status: event.status };
    case "batch-running":
      return { ...state, isBatchRunning: event.running };
    case "history":
      return { ...state, history: event.history };
    case "history-message":
      return { ...state, historyMessage: event.message };
    case "report-task":
      return { ...state, reportTask: event.task };
  }
}

function selected(
  state: CheckScreenState,
  file: AudioFileInfo | null,
  outcome: Reconciliation,
  status: StatusLine | null,
): CheckScreenState {
  const next = { ...state, audioInfo: file, status: status ?? state.status };
  switch (outcome.kind) {
    case "open":
      return {
        ...next,
        targetId: outcome.targetId,
        result: outcome.result,
        showResults: true,
        entry: outcome.entry,
        openedCount: state.openedCount + 1,
      };
    case "repeat":
      return { ...next, targetId: outcome.targetId };
    case "snapshot":
      return {
        ...next,
        result: outcome.snapshot.result,
        targetId: outcome.snapshot.targetId,
        entry: outcome.snapshot.historyEntry,
        showResults: true,
      };
    case "none":
      return { ...next, result: null, showResults: false, entry: null };
  }
}
