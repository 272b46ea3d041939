import { describe, expect, it } from "vitest";
import type { FolderScanResult } from "../../types/records";
import { ANALYSIS_CANCELLED, FolderRun, pick_and_scan_folder } from "./folderRun";

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function folder(count: number): FolderScanResult {
  const files = Array.from({ length: count }, (_, index) => ({
    path: `/stems/${index + 1}.wav`,
    fileName: `${index + 1}.wav`,
    extension: "wav",
    fileSizeBytes: 1000,
  }));
  return { folderPath: "/stems", files, supportedCount: count, unsupportedCount: 0, skippedCount: 0, truncated: false };
}

describe("pick_and_scan_folder", () => {
  it.each([
    { name: "a dismissed dialog scans nothing", pick: () => Promise.resolve(null), scan: undefined, kind: "dismissed", scanned: [] },
    { name: "a dialog that fails scans nothing", pick: () => Promise.reject(new Error("no dialog")), scan: undefined, kind: "failed", scanned: [] },
    { name: "a scan that fails is a failure", pick: () => Promise.resolve("/stems"), scan: () => Promise.reject(new Error("gone")), kind: "failed", scanned: ["/stems"] },
    { name: "an empty folder is a scan with no files", pick: () => Promise.resolve("/empty"), scan: () => Promise.resolve(folder(0)), kind: "scanned", scanned: ["/empty"] },
  ])("$name", async ({ pick, scan, kind, scanned }) => {
    const seen: string[] = [];
    const events: string[] = [];
    const outcome = await pick_and_scan_folder(
      {
        pick,
        scan: (path) => {
          seen.push(path);
          events.push("scan");
          return scan ? scan() : Promise.reject(new Error("not asked"));
        },
      },
      () => events.push("scanning"),
    );
    expect(outcome.kind).toBe(kind);
    expect(seen).toEqual(scanned);
    // The screen shows that it reads the folder before the scan is asked for, and only then.
    expect(events).toEqual(scanned.length > 0 ? ["scanning", "scan"] : []);
    if (outcome.kind === "scanned") expect(outcome.scan.files).toEqual([]);
  });
});

type Step = "answer" | "fail" | "cancel-then-reject" | "cancel-then-answer";

/**
 * A run over three files as the screens drive it: each file's analysis is a job of the run, answered as the
 * case says, and an answered analysis goes on to a next step (Batch Check's history save).
 */
async function drive(steps: Step[]) {
  const cancelled: string[] = [];
  const nextSteps: string[] = [];
  const started: string[] = [];
  const run = new FolderRun("k", (jobId) => {
    cancelled.push(jobId);
    return Promise.resolve();
  });
  const files = folder(steps.length).files;
  const results = await run.stage(files, async (file, index) => {
    started.push(file.path);
    const step = steps[index] as Step;
    return run.with_job({ jobId: `k-${index}`, path: file.path, index, total: files.length }, async () => {
      expect(run.job_of(`k-${index}`)?.path).toBe(file.path);
      if (step === "fail") throw new Error("Unsupported format");
      if (step.startsWith("cancel")) run.cancel();
      // The backend rejects a cancelled job; a job that ended first answers anyway.
      if (step === "cancel-then-reject") throw new Error(ANALYSIS_CANCELLED);
      await settle();
      run.throw_if_cancelled();
      nextSteps.push(file.path);
      return file.path;
    });
  });
  return { run, results: results.map((result) => result.status), cancelled, nextSteps, started };
}

describe("FolderRun", () => {
  it.each([
    {
      name: "every file answered",
      steps: ["answer", "answer", "answer"] as Step[],
      results: ["success", "success", "success"],
      cancelled: [],
      started: 3,
    },
    {
      name: "a failing file is an error and the run goes on",
      steps: ["answer", "fail", "answer"] as Step[],
      results: ["success", "error", "success"],
      cancelled: [],
      started: 3,
    },
    {
      name: "a cancel midway stops the running job and starts no later file",
      steps: ["answer", "cancel-then-reject", "answer"] as Step[],
      results: ["success", "cancelled", "cancelled"],
      cancelled: ["k-1"],
      started: 2,
    },
    {
      name: "an answer that arrives after the cancel counts as cancelled and goes no further",
      steps: ["answer", "cancel-then-answer", "answer"] as Step[],
      results: ["success", "cancelled", "cancelled"],
      cancelled: ["k-1"],
      started: 2,
    },
  ])("$name", async ({ steps, results, cancelled, started }) => {
    const outcome = await drive(steps);
    expect(outcome.results).toEqual(results);
    expect(outcome.cancelled).toEqual(cancelled);
    expect(outcome.started).toHaveLength(started);
    expect(outcome.nextSteps).toEqual(outcome.started.filter((_, index) => results[index] === "success"));
    // Once the run ended no job is running: a late progress event of any of its jobs is not followed.
    for (let index = 0; index < steps.length; index += 1) expect(outcome.run.job_of(`k-${index}`)).toBeNull();
  });

  it("an empty folder runs no worker and cancels nothing", async () => {
    const cancelled: string[] = [];
    const run = new FolderRun("k", (jobId) => Promise.resolve(cancelled.push(jobId)));
    const results = await run.stage([], () => Promise.reject(new Error("not asked")));
    run.cancel();
    expect(results).toEqual([]);
    expect(cancelled).toEqual([]);
  });

  it("a stage after a cancel settles every item as cancelled without starting one", async () => {
    const run = new FolderRun("k", () => Promise.resolve());
    await run.stage(["a"], () => {
      run.cancel();
      return Promise.reject(new Error(ANALYSIS_CANCELLED));
    });
    const settled: string[] = [];
    const later = await run.stage(["b", "c"], () => Promise.reject(new Error("not asked")), {
      onItemStart: (item) => settled.push(`start:${item}`),
      onItemSettled: (result) => settled.push(`${result.status}:${result.item}`),
    });
    expect(later.map((result) => result.status)).toEqual(["cancelled", "cancelled"]);
    expect(settled).toEqual(["cancelled:b", "cancelled:c"]);
  });

  it("a cancel between jobs asks the backend for nothing, and a failing cancel stays quiet", async () => {
    const cancelled: string[] = [];
    const run = new FolderRun("k", (jobId) => {
      cancelled.push(jobId);
      return Promise.reject(new Error("unknown job"));
    });
    run.cancel();
    expect(cancelled).toEqual([]);
    const inJob = new FolderRun("k", (jobId) => {
      cancelled.push(jobId);
      return Promise.reject(new Error("unknown job"));
    });
    await inJob.with_job({ jobId: "k-0", path: "/a.wav", index: 0, total: 1 }, async () => inJob.cancel());
    await settle();
    expect(cancelled).toEqual(["k-0"]);
    expect(inJob.isCancelled).toBe(true);
  });
});
