// The folder flow Batch Check and Stem Set Check share, without React: a folder is picked and scanned, then
// its files go through one or more queue stages as one run. The run knows the analysis job running now,
// so its progress events are followed and a cancel stops it in the backend, and a cancel holds for the
// rest of the run: an answer that arrives after it counts as cancelled. The backend calls come in as
// functions, so the flow runs here as it does on the screens.

import type { FolderScanResult } from "../../types/records";
import { BatchQueue, type BatchItemResult, type BatchRunOptions } from "./batchQueue";

/** The text a cancelled analysis rejects with, in the backend and here alike. */
export const ANALYSIS_CANCELLED = "Analysis cancelled.";

export interface FolderPickCalls {
  pick: () => Promise<string | null>;
  scan: (path: string) => Promise<FolderScanResult>;
}

export type FolderPick =
  | { kind: "dismissed" }
  | { kind: "failed"; failure: unknown }
  | { kind: "scanned"; scan: FolderScanResult };

/** Asks for a folder and scans it; `onScanning` runs once a folder was chosen, before its scan. */
export async function pick_and_scan_folder(calls: FolderPickCalls, onScanning: () => void): Promise<FolderPick> {
  let path: string | null;
  try {
    path = await calls.pick();
  } catch (failure) {
    return { kind: "failed", failure };
  }
  if (path === null) return { kind: "dismissed" };
  onScanning();
  try {
    return { kind: "scanned", scan: await calls.scan(path) };
  } catch (failure) {
    return { kind: "failed", failure };
  }
}

/** The analysis job a run waits for: its id, its file and where that file stands in its stage. */
export interface RunningJob {
  jobId: string;
  path: string;
  index: number;
  total: number;
}

export class FolderRun {
  private queue: BatchQueue | null = null;
  private job: RunningJob | null = null;
  private cancelled = false;

  /** `key` makes the run's job ids unique; `cancelJob` asks the backend to stop one job. */
  constructor(
    readonly key: string,
    private readonly cancelJob: (jobId: string) => Promise<unknown>,
  ) {}

  get isCancelled(): boolean {
    return this.cancelled;
  }

  /** One stage over `items`, one at a time; after a cancel every item of it is cancelled unstarted. */
  async stage<TItem, TValue>(
    items: readonly TItem[],
    worker: (item: TItem, index: number) => Promise<TValue>,
    options: BatchRunOptions<TItem, TValue> = {},
  ): Promise<BatchItemResult<TItem, TValue>[]> {
    if (this.cancelled) {
      return items.map((item, index) => {
        const result: BatchItemResult<TItem, TValue> = { item, status: "cancelled" };
        options.onItemSettled?.(result, index);
        return result;
      });
    }
    const queue = new BatchQueue();
    this.queue = queue;
    try {
      return await queue.run(items, worker, options);
    } finally {
      if (this.queue === queue) this.queue = null;
    }
  }

  /** Runs `work` as the run's job: a cancel meanwhile also cancels `job` in the backend. */
  async with_job<T>(job: RunningJob, work: () => Promise<T>): Promise<T> {
    this.job = job;
    try {
      return await work();
    } finally {
      if (this.job === job) this.job = null;
    }
  }

  /** Between the steps of one file: an answer that came after a cancel goes no further. */
  throw_if_cancelled(): void {
    if (this.cancelled) throw new Error(ANALYSIS_CANCELLED);
  }

  /** The running job a progress event of `jobId` belongs to; null for any other (an earlier one's late event). */
  job_of(jobId: string): RunningJob | null {
    return this.job !== null && this.job.jobId === jobId ? this.job : null;
  }

  /** Stops the run: the running item and every later one end as cancelled, and the running job is cancelled. */
  cancel(): void {
    this.cancelled = true;
    this.queue?.cancel();
    const job = this.job;
    if (job) this.cancelJob(job.jobId).catch(() => undefined);
  }
}
