import { describe, expect, it } from "vitest";
import type { AudioFileInfo, AudioIssueMarker } from "../types/records";
import { stem_issue_text } from "./StemTableRow";
import {
  analysed_patch,
  baseline_after_analysis,
  compare_stem_to_baseline,
  inspected_patch,
  extract_stem_boundaries,
  merge_stem_analysis,
  plan_stem_analysis,
  records_from_inspection,
  stem_duration_tolerance,
  stem_set_findings,
  stem_set_view,
  summarize_stem_set,
  type StemBoundaries,
  type StemFileRecord,
} from "./stemSet";

const facts = (patch: Partial<AudioFileInfo> = {}): AudioFileInfo => ({
  path: "",
  fileName: "",
  extension: "wav",
  format: "wav",
  formatLabel: "WAV",
  codec: "PCM",
  fileSizeBytes: 1000,
  durationSeconds: 10,
  sampleRate: 48000,
  channels: 2,
  bitDepth: 24,
  sampleFrames: 480000,
  ...patch,
});

const clean: StemBoundaries = { leadingSilenceSeconds: 0, abruptStart: false, abruptEnd: false };

const stem = (path: string, metadata: Partial<AudioFileInfo> | null = {}, boundaries: StemBoundaries | null = clean): StemFileRecord => ({
  path,
  fileName: path,
  status: "success",
  progress: 1,
  metadata: metadata === null ? null : facts(metadata),
  boundaries,
  error: "",
});

const kinds = (record: StemFileRecord, baseline: StemFileRecord | null) =>
  compare_stem_to_baseline(record, baseline).map((issue) => [issue.kind, issue.delta ?? null]);

describe("compare_stem_to_baseline", () => {
  const base = stem("bass.wav");
  it.each([
    ["an identical stem", stem("keys.wav"), []],
    // 1.5 ms is inside the 2 ms tolerance; the 72 extra samples at 48 kHz are not.
    ["1.5 ms and 72 samples longer", stem("keys.wav", { durationSeconds: 10.0015, sampleFrames: 480072 }), [["sampleFrames", 72]]],
    ["3 ms shorter", stem("keys.wav", { durationSeconds: 9.997, sampleFrames: 479856 }), [["duration", 9.997 - 10], ["sampleFrames", -144]]],
    ["44.1 kHz of the same length", stem("keys.wav", { sampleRate: 44100, sampleFrames: 441000 }), [["sampleRate", null]]],
    ["16-bit mono", stem("keys.wav", { bitDepth: 16, channels: 1 }), [["bitDepth", null], ["channels", null]]],
    ["unknown bit depth and frames", stem("keys.wav", { bitDepth: null, sampleFrames: null }), [["bitDepthUnknown", null], ["sampleFramesUnknown", null]]],
    ["unknown duration", stem("keys.wav", { durationSeconds: null }), [["durationUnknown", null]]],
    ["no facts", stem("keys.wav", null), [["unavailable", null]]],
    ["20 ms more start silence", stem("keys.wav", {}, { ...clean, leadingSilenceSeconds: 0.02 }), [["leadingSilence", 0.02]]],
    ["10 ms more start silence is within tolerance", stem("keys.wav", {}, { ...clean, leadingSilenceSeconds: 0.01 }), []],
    ["clicks at both ends", stem("keys.wav", {}, { ...clean, abruptStart: true, abruptEnd: true }), [["abruptStart", null], ["abruptEnd", null]]],
  ] as const)("%s", (_name, record, expected) => {
    expect(kinds(record, base)).toEqual(expected);
  });

  it("checks the baseline's own unknowns and clicks but compares nothing with itself", () => {
    const odd = stem("bass.wav", { bitDepth: null }, { ...clean, leadingSilenceSeconds: 0.5, abruptStart: true });
    expect(kinds(odd, odd)).toEqual([["bitDepthUnknown", null], ["abruptStart", null]]);
    expect(kinds(base, null)).toEqual([["unavailable", null]]);
  });

  it("scales the duration tolerance with low sample rates", () => {
    expect(stem_duration_tolerance({ sampleRate: 48000 })).toBe(0.002);
    expect(stem_duration_tolerance({ sampleRate: 500 })).toBe(0.004);
    expect(stem_duration_tolerance({ sampleRate: null })).toBe(0.002);
  });

  it("words the deltas", () => {
    expect(stem_issue_text("en", { kind: "sampleFrames", severity: "warning", delta: 72 })).toBe("Sample count differs by +72");
    expect(stem_issue_text("en", { kind: "sampleFrames", severity: "warning", delta: -1500 })).toBe("Sample count differs by \u22121,500");
    expect(stem_issue_text("en", { kind: "duration", severity: "warning", delta: -0.0031 })).toBe("Duration differs by -3 ms");
    expect(stem_issue_text("ru", { kind: "leadingSilence", severity: "warning", delta: 0.02 })).toBe("Тишина в начале отличается на +20 ms");
  });
});

describe("summarize_stem_set", () => {
  it.each([
    ["two identical stems", [stem("a"), stem("b")], "a", { status: "compatible", checked: 2, differences: 0, boundaryWarnings: 0, unavailable: 0 }],
    ["a longer stem", [stem("a"), stem("b", { sampleFrames: 480072 })], "a", { status: "attention", checked: 2, differences: 1, boundaryWarnings: 0, unavailable: 0 }],
    [
      "a baseline with an abrupt start",
      [stem("a", {}, { ...clean, abruptStart: true }), stem("b")],
      "a",
      { status: "attention", checked: 2, differences: 0, boundaryWarnings: 1, unavailable: 0 },
    ],
    [
      "start silence counts as a difference and a boundary warning",
      [stem("a"), stem("b", {}, { ...clean, leadingSilenceSeconds: 0.1 })],
      "a",
      { status: "attention", checked: 2, differences: 1, boundaryWarnings: 1, unavailable: 0 },
    ],
    [
      "an unavailable file",
      [stem("a"), stem("b"), { ...stem("c"), status: "error" as const }],
      "a",
      { status: "incomplete", checked: 2, differences: 0, boundaryWarnings: 0, unavailable: 1 },
    ],
    ["unknown facts", [stem("a"), stem("b", { bitDepth: null })], "a", { status: "incomplete", checked: 2, differences: 0, boundaryWarnings: 0, unavailable: 1 }],
    ["one checked file", [stem("a")], "a", { status: "incomplete", checked: 1, differences: 0, boundaryWarnings: 0, unavailable: 0 }],
  ] as const)("%s", (_name, records, baseline, expected) => {
    expect(summarize_stem_set(records, baseline)).toEqual(expected);
  });
});

describe("stem_set_findings", () => {
  const named = (records: StemFileRecord[], baseline = "a") =>
    stem_set_findings(records, baseline).map((finding) =>
      [finding.fileName, finding.error || finding.issues.map((issue) => stem_issue_text("en", issue)).join(" · ") || (finding.cancelled ? "cancelled" : "")],
    );
  it.each<[string, StemFileRecord[], string[][]]>([
    ["two identical stems", [stem("a"), stem("b")], []],
    [
      "a longer stem and a 44.1 kHz one, in table order",
      [stem("a"), stem("b", { sampleRate: 44100, sampleFrames: 441000 }), stem("c", { sampleFrames: 480072 })],
      [["b", "Sample rate differs"], ["c", "Sample count differs by +72"]],
    ],
    ["the baseline's own click", [stem("a", {}, { ...clean, abruptStart: true }), stem("b")], [["a", "Possible click at the start"]]],
    [
      "an unreadable file shows its own error, not the missing facts",
      [stem("a"), { ...stem("b", null, null), status: "error", error: "Audio file is corrupted or unreadable." }],
      [["b", "Audio file is corrupted or unreadable."]],
    ],
    [
      "a cancelled file without issues",
      [stem("a"), stem("b"), { ...stem("c", {}, null), status: "cancelled", progress: 0 }],
      [["c", "cancelled"]],
    ],
    ["several reasons of one stem", [stem("a"), stem("b", { bitDepth: 16, channels: 1 })], [["b", "Bit depth differs · Channel layout differs"]]],
  ])("%s", (_name, records, expected) => {
    expect(named(records)).toEqual(expected);
  });
});

describe("the check's phases", () => {
  const scanned = (path: string, durationSeconds: number | null) => ({
    path,
    fileName: path,
    status: "success" as const,
    metadata: facts({ path, durationSeconds }),
  });

  it("never analyses a file of unknown duration and keeps its facts", () => {
    const records = records_from_inspection(
      [scanned("a", 5), scanned("b", null), { path: "c", fileName: "c", status: "error", error: "Unreadable" }, { path: "d", fileName: "d", status: "cancelled" }],
      "no duration",
    );
    expect(records.map((record) => [record.status, record.error, record.metadata !== null])).toEqual([
      ["ready", "", true],
      ["error", "no duration", true],
      ["error", "Unreadable", false],
      ["cancelled", "", false],
    ]);
    expect(plan_stem_analysis(records, "a")).toEqual({ kind: "notEnoughReadable" });
  });

  it.each([
    ["7,200 s is allowed", [3600, 3600], "analyse"],
    ["7,201 s stops before the analysis", [3600, 3601], "durationLimit"],
    // An unreadable file's duration counts too when it is known.
    ["known durations of every file add up", [3000, 3000, 1201], "durationLimit"],
  ] as const)("%s", (_name, durations, kind) => {
    const records = records_from_inspection(durations.map((seconds, i) => scanned(`f${i}`, seconds)), "");
    expect(plan_stem_analysis(records, "f0").kind).toBe(kind);
  });

  it("keeps a readable baseline and otherwise takes the first readable file", () => {
    const records = records_from_inspection([{ path: "x", fileName: "x", status: "error", error: "e" }, scanned("a", 1), scanned("b", 1)], "");
    expect(plan_stem_analysis(records, "b")).toMatchObject({ kind: "analyse", baselinePath: "b" });
    expect(plan_stem_analysis(records, "x")).toMatchObject({ kind: "analyse", baselinePath: "a" });
  });

  it("merges a cancelled analysis: the analysed files checked, the rest cancelled, an incomplete verdict", () => {
    const inspected = records_from_inspection([scanned("a", 1), scanned("b", 1), scanned("c", 1)], "");
    const merged = merge_stem_analysis(inspected, [
      { path: "a", status: "success", boundaries: clean },
      { path: "b", status: "cancelled" },
      { path: "c", status: "cancelled" },
    ]);
    expect(merged.map((record) => record.status)).toEqual(["success", "cancelled", "cancelled"]);
    expect(summarize_stem_set(merged, "a").status).toBe("incomplete");
    expect(baseline_after_analysis(merged, "b")).toBe("a");
  });
});

describe("a row as its file settles", () => {
  it.each([
    ["an inspected file is ready with its facts", inspected_patch({ path: "a", fileName: "a", status: "success", metadata: facts() }), { status: "ready", progress: 1, metadata: facts() }],
    ["an unreadable file shows its rejection", inspected_patch({ path: "a", fileName: "a", status: "error", error: "Unreadable" }), { status: "error", progress: 0, error: "Unreadable" }],
    ["a cancelled inspection keeps its progress", inspected_patch({ path: "a", fileName: "a", status: "cancelled" }), { status: "cancelled" }],
    ["an analysed file takes its boundaries and clears an old error", analysed_patch({ path: "a", status: "success", boundaries: clean }), { status: "success", progress: 1, boundaries: clean, error: "" }],
    ["a failed analysis drops the boundaries", analysed_patch({ path: "a", status: "error", error: "Failed" }), { status: "error", progress: 1, boundaries: null, error: "Failed" }],
    ["a cancelled analysis empties the bar", analysed_patch({ path: "a", status: "cancelled" }), { status: "cancelled", progress: 0, boundaries: null, error: "" }],
  ])("%s", (_name, patch, expected) => {
    expect(patch).toEqual(expected);
  });
});

describe("stem_set_view", () => {
  const records = [stem("a"), { ...stem("b"), status: "error" as const }, stem("c")];
  const scan = (count: number, truncated = false) => ({ files: Array.from({ length: count }), truncated });

  it.each([
    // Before the check any file can be chosen; after it only the checked ones.
    ["before the check", false, ["a", "b", "c"], false],
    ["after the check", true, ["a", "c"], true],
  ])("%s offers its baselines and its verdict", (_name, complete, options, summarised) => {
    const view = stem_set_view(records, "c", complete, null);
    expect(view.options.map((record) => record.path)).toEqual(options);
    expect(view.summary !== null).toBe(summarised);
    expect(view.baseline?.path).toBe("c");
  });

  it.each([
    [null, false],
    [scan(32), false],
    [scan(33), true],
    [scan(3, true), true],
  ])("a folder of %o is limited: %s", (folder, limited) => {
    expect(stem_set_view(records, "a", false, folder).folderLimited).toBe(limited);
  });
});

describe("extract_stem_boundaries", () => {
  const marker = (kind: AudioIssueMarker["kind"], endSeconds: number): AudioIssueMarker => ({
    kind,
    severity: "warning",
    startSeconds: 0,
    endSeconds,
    value: null,
    threshold: null,
  });
  it("takes the longest leading silence to the millisecond and the click markers", () => {
    expect(
      extract_stem_boundaries({ issueMarkers: [marker("leadingSilence", 0.12345), marker("leadingSilence", 0.05), marker("abruptEnd", 9)] }),
    ).toEqual({ leadingSilenceSeconds: 0.123, abruptStart: false, abruptEnd: true });
    expect(extract_stem_boundaries({ issueMarkers: [marker("abruptStart", 0)] })).toEqual({ ...clean, abruptStart: true });
    expect(extract_stem_boundaries(null)).toEqual(clean);
  });
});
