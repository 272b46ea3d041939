import { describe, expect, it } from "vitest";
import { status_line } from "../shell/statusLine";
import type { AnalysisHistoryEntry, AudioAnalysisResult, AudioFileInfo } from "../types/records";
import type { Reconciliation } from "./analyzerSession";
import {
  check_screen_reducer,
  initial_check_screen,
  progress_after,
  selection_status,
  type CheckScreenEvent,
  type CheckScreenState,
} from "./checkScreen";

const file = (path: string) => ({ path, fileName: path.split("/").pop() }) as AudioFileInfo;
const result = { durationSeconds: 3 } as unknown as AudioAnalysisResult;
const entry = (id: string, targetId = "club") => ({ id, path: "/m/a.wav", targetId, analysis: result }) as unknown as AnalysisHistoryEntry;
const line = status_line("idle", "line");
const ready = status_line("idle", "ready");

/** A screen showing the result of a.wav's check against "club", with its saved entry. */
function checked(): CheckScreenState {
  const e = entry("e1");
  return initial_check_screen(file("/m/a.wav"), { path: "/m/a.wav", targetId: "club", result, historyEntry: e }, ready);
}

describe("initial_check_screen", () => {
  it.each([
    ["the kept snapshot of the selected file", "/m/a.wav", "club", true],
    ["another file's snapshot", "/m/b.wav", "streaming", false],
  ])("shows %s", (_, selected, targetId, shown) => {
    const state = initial_check_screen(file(selected), { path: "/m/a.wav", targetId: "club", result, historyEntry: entry("e1") }, ready);
    expect({ targetId: state.targetId, shown: state.showResults, result: state.result !== null, entry: state.entry !== null }).toEqual({
      targetId,
      shown,
      result: shown,
      entry: shown,
    });
  });
});

describe("check_screen_reducer", () => {
  const open: Reconciliation = {
    kind: "open",
    targetId: "vinyl",
    result,
    entry: entry("e2", "vinyl"),
    snapshot: { path: "/m/a.wav", targetId: "vinyl", result, historyEntry: entry("e2", "vinyl") },
  };
  const cases: [string, CheckScreenEvent, Partial<CheckScreenState>][] = [
    // A result measured against the old target means nothing against the new one.
    ["a target change drops the result and its entry", { kind: "target-changed", targetId: "vinyl", status: line }, { targetId: "vinyl", result: null, entry: null, showResults: false, status: line }],
    ["another file waits for its check", { kind: "file-chosen", info: file("/m/b.wav"), status: line }, { audioInfo: file("/m/b.wav"), result: null, showResults: false, status: line }],
    ["a started check clears the result and shows the panel", { kind: "check-started", status: line }, { result: null, isAnalyzing: true, showResults: true, status: line }],
    ["the store's answer replaces the entry and the history", { kind: "check-kept", entry: entry("e3"), history: [entry("e3")] }, { entry: entry("e3"), history: [entry("e3")] }],
    ["a provisional entry keeps the history", { kind: "check-kept", entry: entry("e4") }, { entry: entry("e4"), history: [] }],
    ["an opened entry is shown and counted", { kind: "selected", file: file("/m/a.wav"), outcome: open, status: line }, { targetId: "vinyl", entry: entry("e2", "vinyl"), showResults: true, openedCount: 1, status: line }],
    // The check that follows writes its own line.
    ["a repeat takes the entry's target alone", { kind: "selected", file: file("/m/a.wav"), outcome: { kind: "repeat", targetId: "vinyl", entry: entry("e2") }, status: null }, { targetId: "vinyl", result, showResults: true, status: ready }],
    ["no snapshot and no action: nothing shown", { kind: "selected", file: null, outcome: { kind: "none", hasFile: false }, status: line }, { audioInfo: null, result: null, entry: null, showResults: false, status: line }],
    ["an export runs", { kind: "report-task", task: { kind: "export", entryId: "e1" } }, { reportTask: { kind: "export", entryId: "e1" } }],
  ];
  it.each(cases)("%s", (_, event, changed) => {
    const before = checked();
    expect(check_screen_reducer(before, event)).toEqual({ ...before, ...changed });
  });
});

describe("progress_after and selection_status", () => {
  const outcomes: [Reconciliation, number, string | null][] = [
    [{ kind: "open", targetId: "club", result, entry: entry("e"), snapshot: { path: "/m/a.wav", targetId: "club", result, historyEntry: entry("e") } }, 1, "analyzer.historyOpened"],
    [{ kind: "snapshot", snapshot: { path: "/m/a.wav", targetId: "club", result, historyEntry: null } }, 1, "analyzer.complete"],
    [{ kind: "repeat", targetId: "club", entry: entry("e") }, 0, null],
    [{ kind: "none", hasFile: true }, 0, "analyzer.readySelected"],
    [{ kind: "none", hasFile: false }, 0, "analyzer.ready"],
  ];
  it.each(outcomes)("%o fills the bar to %d and writes %s", (outcome, progress, key) => {
    expect(progress_after({ kind: "selected", file: null, outcome, status: null })).toBe(progress);
    expect(selection_status(outcome)?.key ?? null).toBe(key);
  });

  it.each([
    [{ kind: "check-started", status: line }, 0],
    [{ kind: "check-finished", result, status: line }, 1],
    [{ kind: "target-changed", targetId: "club", status: line }, 0],
    [{ kind: "check-ended" }, null],
    [{ kind: "history", history: [] }, null],
  ] as [CheckScreenEvent, number | null][])("%o sets the bar to %s", (event, progress) => {
    expect(progress_after(event)).toBe(progress);
  });
});
