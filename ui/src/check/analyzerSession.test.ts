import { describe, expect, it } from "vitest";
import type { AnalyzerSessionSnapshot } from "../shell/screenProps";
import type { AnalysisHistoryEntry, AudioAnalysisResult, AudioFileInfo } from "../types/records";
import { analyzer_stage, reconcile_selection, snapshot_for_file } from "./analyzerSession";

const file = (path: string) => ({ path, fileName: path.split("/").pop() }) as AudioFileInfo;
const analysis = (lufs: number) => ({ integratedLufs: lufs }) as AudioAnalysisResult;
const entry = (path: string, targetId: string) =>
  ({ id: `e-${path}`, path, targetId, analysis: analysis(-9) }) as unknown as AnalysisHistoryEntry;
const snapshot = (path: string): AnalyzerSessionSnapshot => ({
  path,
  targetId: "club",
  result: analysis(-8),
  historyEntry: null,
});
const known = (id: string) => (["streaming", "club", "cd"].includes(id) ? id : "streaming");

describe("analyzer_stage", () => {
  it.each([
    [{ isAnalyzing: true, hasResult: true, hasFile: true }, "analyzing"],
    [{ isAnalyzing: false, hasResult: true, hasFile: true }, "result"],
    // A held result without a file (an opened entry while the selection is on its way) still shows.
    [{ isAnalyzing: false, hasResult: true, hasFile: false }, "result"],
    [{ isAnalyzing: false, hasResult: false, hasFile: true }, "ready"],
    [{ isAnalyzing: false, hasResult: false, hasFile: false }, "empty"],
  ] as const)("%o is %s", (state, stage) => {
    expect(analyzer_stage(state)).toBe(stage);
  });
});

describe("snapshot_for_file", () => {
  it.each([
    ["same path", snapshot("/m/a.wav"), file("/m/a.wav"), true],
    ["other path", snapshot("/m/a.wav"), file("/m/b.wav"), false],
    ["paths differ only in case", snapshot("/m/A.wav"), file("/m/a.wav"), false],
    ["no file", snapshot("/m/a.wav"), null, false],
    ["no snapshot", null, file("/m/a.wav"), false],
  ])("%s", (_name, kept, selected, matches) => {
    expect(snapshot_for_file(kept, selected)).toBe(matches ? kept : null);
  });
});

describe("reconcile_selection", () => {
  it.each([
    {
      name: "an opened entry shows its stored result with a known target, whatever the snapshot holds",
      file: file("/m/a.wav"),
      kept: snapshot("/m/a.wav"),
      pending: { entry: entry("/m/a.wav", "cd"), mode: "open" as const },
      expected: { kind: "open", targetId: "cd" },
    },
    {
      name: "an entry with an unknown target opens as streaming",
      file: file("/m/a.wav"),
      kept: null,
      pending: { entry: entry("/m/a.wav", "vinyl-2031"), mode: "open" as const },
      expected: { kind: "open", targetId: "streaming" },
    },
    {
      name: "a repeat runs against the entry's target",
      file: file("/m/a.wav"),
      kept: snapshot("/m/a.wav"),
      pending: { entry: entry("/m/a.wav", "club"), mode: "repeat" as const },
      expected: { kind: "repeat", targetId: "club" },
    },
    {
      name: "a pending action for another path waits; the matching snapshot shows",
      file: file("/m/a.wav"),
      kept: snapshot("/m/a.wav"),
      pending: { entry: entry("/m/b.wav", "club"), mode: "open" as const },
      expected: { kind: "snapshot" },
    },
    {
      name: "a snapshot of another file is not shown",
      file: file("/m/b.wav"),
      kept: snapshot("/m/a.wav"),
      pending: null,
      expected: { kind: "none", hasFile: true },
    },
    {
      name: "no file: nothing, even with a pending action",
      file: null,
      kept: snapshot("/m/a.wav"),
      pending: { entry: entry("/m/a.wav", "club"), mode: "open" as const },
      expected: { kind: "none", hasFile: false },
    },
  ])("$name", ({ file: selected, kept, pending, expected }) => {
    const outcome = reconcile_selection(selected, kept, pending, known);
    expect(outcome).toMatchObject(expected);
    if (outcome.kind === "open") {
      expect(outcome.result).toBe(pending!.entry.analysis);
      expect(outcome.snapshot).toEqual({
        path: selected!.path,
        targetId: expected.targetId,
        result: pending!.entry.analysis,
        historyEntry: pending!.entry,
      });
    }
    if (outcome.kind === "snapshot") expect(outcome.snapshot).toBe(kept);
  });
});
