import { describe, expect, it } from "vitest";
import { format_batch_file_size } from "../../i18n/format";
import type { ScannedAudioFile } from "../../types/records";
import {
  batch_end_line,
  batch_job_id,
  overall_progress,
  row_display_status,
  rows_from_scan,
  settled_row_patch,
  summarize_batch_files,
  update_row,
  with_row_progress,
  type BatchFileOutcome,
  type BatchFileRow,
} from "./batchRows";
import type { BatchItemResult } from "./batchQueue";

const file = (name: string, bytes = 2048): ScannedAudioFile => ({
  path: `/mix/${name}`,
  fileName: name,
  extension: "wav",
  fileSizeBytes: bytes,
});

describe("batch rows", () => {
  it("a scan gives included, pending rows in the backend's order", () => {
    const rows = rows_from_scan([file("b.wav"), file("a.wav")]);
    expect(rows.map((r) => [r.file.fileName, r.included, r.status, r.progress, r.error])).toEqual([
      ["b.wav", true, "pending", 0, ""],
      ["a.wav", true, "pending", 0, ""],
    ]);
  });

  it("an update changes only the row of its path", () => {
    const rows = rows_from_scan([file("a.wav"), file("b.wav")]);
    const next = update_row(rows, "/mix/b.wav", { status: "running", progress: 0.4 });
    expect(next[0]).toBe(rows[0]);
    expect(next[1]).toMatchObject({ status: "running", progress: 0.4 });
  });

  it("progress events change a row only when its shown percent changes", () => {
    const rows = rows_from_scan([file("a.wav"), file("b.wav")]);
    const moved = with_row_progress(rows, "/mix/a.wav", 0.123);
    expect(moved[0]!.progress).toBe(0.12);
    expect(with_row_progress(moved, "/mix/a.wav", 0.1249)).toBe(moved);
    expect(with_row_progress(moved, "/mix/gone.wav", 0.5)).toBe(moved);
  });

  it.each<[string, Partial<BatchFileRow>[], number]>([
    ["no rows", [], 0],
    ["every row excluded", [{ included: false, progress: 1 }], 0],
    ["excluded rows do not count", [{ progress: 1 }, { progress: 0 }, { included: false, progress: 1 }], 0.5],
    ["never above 1", [{ progress: 1.2 }, { progress: 1 }], 1],
  ])("overall progress: %s", (_name, patches, expected) => {
    const rows = patches.map((patch, i) => ({ ...rows_from_scan([file(`${i}.wav`)])[0]!, ...patch }));
    expect(overall_progress(rows)).toBeCloseTo(expected, 10);
  });

  // A run of 300 files cancelled while the 54th was checked: 53 saved, the rest cancelled.
  const saved = (id: string): BatchItemResult<string, BatchFileOutcome> => ({ item: id, status: "success", value: { saved: true, entryId: id } });
  const unsaved = (id: string): BatchItemResult<string, BatchFileOutcome> => ({
    item: id,
    status: "success",
    value: { saved: false, saveFailure: "Storage I/O error: Read-only file system (os error 30)" },
  });
  const failed = (id: string): BatchItemResult<string, BatchFileOutcome> => ({ item: id, status: "error", error: "Audio file is corrupted." });
  const cancelled = (id: string): BatchItemResult<string, BatchFileOutcome> => ({ item: id, status: "cancelled" });
  const mapped = (failure: unknown) => `mapped: ${String(failure)}`;

  it.each<[string, BatchItemResult<string, BatchFileOutcome>, Pick<BatchFileRow, "status" | "progress" | "error">]>([
    ["a saved file", saved("a"), { status: "success", progress: 1, error: "" }],
    ["a checked file whose entry was not kept", unsaved("a"), { status: "unsaved", progress: 1, error: "mapped: Storage I/O error: Read-only file system (os error 30)" }],
    ["a failed file", failed("a"), { status: "error", progress: 1, error: "mapped: Audio file is corrupted." }],
    ["a cancelled file", cancelled("a"), { status: "cancelled", progress: 0, error: "" }],
  ])("a settled row: %s", (_what, result, patch) => {
    expect(settled_row_patch(result, mapped)).toEqual(patch);
  });

  it("a cancelled run's bar shows the files it got through, not the whole batch", () => {
    const results = [...Array.from({ length: 53 }, (_, i) => saved(`f${i}`)), ...Array.from({ length: 247 }, (_, i) => cancelled(`c${i}`))];
    const rows = results.map((result, i) => ({ ...rows_from_scan([file(`${i}.wav`)])[0]!, ...settled_row_patch(result, mapped) }));
    expect(overall_progress(rows)).toBeCloseTo(53 / 300, 10);
    expect(summarize_batch_files(results)).toEqual({ total: 300, success: 53, unsaved: 0, error: 0, cancelled: 247 });
  });

  it.each([
    ["saved, unsaved, failed and cancelled files", [saved("a"), unsaved("b"), unsaved("c"), failed("d"), cancelled("e")], { total: 5, success: 1, unsaved: 2, error: 1, cancelled: 1 }],
    ["only files whose entries were not kept", [unsaved("a"), unsaved("b")], { total: 2, success: 0, unsaved: 2, error: 0, cancelled: 0 }],
    ["no files", [], { total: 0, success: 0, unsaved: 0, error: 0, cancelled: 0 }],
  ])("the summary counts %s, the saved ones alone as saved", (_what, results, summary) => {
    expect(summarize_batch_files(results)).toEqual(summary);
  });

  it("an excluded row shows as excluded whatever it last was", () => {
    const row = { ...rows_from_scan([file("a.wav")])[0]!, status: "success" as const };
    expect(row_display_status(row)).toBe("success");
    expect(row_display_status({ ...row, included: false })).toBe("excluded");
  });

  it.each([
    ["every file saved", { total: 2, success: 2, error: 0, cancelled: 0 }, { key: "batch.complete", kind: "done" }],
    ["a file failed", { total: 3, success: 2, error: 1, cancelled: 0 }, { key: "batch.complete", kind: "attention" }],
    ["every file failed", { total: 2, success: 0, error: 2, cancelled: 0 }, { key: "batch.complete", kind: "attention" }],
    ["cancelled after a failure", { total: 3, success: 1, error: 1, cancelled: 1 }, { key: "batch.cancelled", kind: "idle" }],
    ["a file whose entry was not kept", { total: 2, success: 1, unsaved: 1, error: 0, cancelled: 0 }, { key: "batch.completeUnsaved", kind: "attention" }],
    ["entries not kept, then cancelled", { total: 2, success: 0, unsaved: 1, error: 0, cancelled: 1 }, { key: "batch.cancelled", kind: "idle" }],
  ])("a run that ended with %s ends on its own line", (_what, summary, line) => {
    expect(batch_end_line(summary)).toEqual(line);
  });

  it("job ids and sizes read as the rows show them", () => {
    expect(batch_job_id("1700000000000-0", 2)).toBe("batch-analysis-1700000000000-0-2");
    // A file of 0 bytes shows 1 KB, as the size form has always done.
    expect([0, 1_572_864].map(format_batch_file_size)).toEqual(["1 KB", "1.5 MB"]);
  });
});
