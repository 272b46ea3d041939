import { describe, expect, it } from "vitest";
import { format_batch_file_size } from "../../i18n/format";
import type { ScannedAudioFile } from "../../types/records";
import {
  batch_end_line,
  batch_job_id,
  overall_progress,
  row_display_status,
  rows_from_scan,
  update_row,
  with_row_progress,
  type BatchFileRow,
} from "./batchRows";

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
  ])("a run that ended with %s ends on its own line", (_what, summary, line) => {
    expect(batch_end_line(summary)).toEqual(line);
  });

  it("job ids and sizes read as the rows show them", () => {
    expect(batch_job_id("1700000000000-0", 2)).toBe("batch-analysis-1700000000000-0-2");
    // A file of 0 bytes shows 1 KB, as the size form has always done.
    expect([0, 1_572_864].map(format_batch_file_size)).toEqual(["1 KB", "1.5 MB"]);
  });
});
