// A sequential, cancellable queue: one item at a time, strictly in order. Batch Check and Stem Set Check
// run their files through it. A cancel marks the running item and every later one as cancelled; it does
// not stop the running worker itself (the caller cancels the backend job, which then rejects).

export type BatchItemStatus = "success" | "error" | "cancelled";

export interface BatchItemResult<TItem, TValue> {
  item: TItem;
  status: BatchItemStatus;
  /** The worker's value; only for `success`. */
  value?: TValue;
  /** What the worker threw; only for `error`. */
  error?: unknown;
}

export interface BatchRunSummary {
  total: number;
  success: number;
  error: number;
  cancelled: number;
}

export interface BatchRunOptions<TItem, TValue> {
  onItemStart?: (item: TItem, index: number) => void;
  onItemSettled?: (result: BatchItemResult<TItem, TValue>, index: number) => void;
}

export const BATCH_QUEUE_BUSY = "The batch queue is already running.";

export class BatchQueue {
  private cancelRequested = false;
  private running = false;

  get isCancellationRequested(): boolean {
    return this.cancelRequested;
  }

  get isRunning(): boolean {
    return this.running;
  }

  cancel(): void {
    this.cancelRequested = true;
  }

  async run<TItem, TValue>(
    items: readonly TItem[],
    worker: (item: TItem, index: number) => Promise<TValue>,
    options: BatchRunOptions<TItem, TValue> = {},
  ): Promise<BatchItemResult<TItem, TValue>[]> {
    if (this.running) throw new Error(BATCH_QUEUE_BUSY);
    this.running = true;
    // A cancel requested before this run belongs to an earlier one.
    this.cancelRequested = false;
    const results: BatchItemResult<TItem, TValue>[] = [];
    try {
      for (let index = 0; index < items.length; index += 1) {
        const item = items[index] as TItem;
        let result: BatchItemResult<TItem, TValue>;
        if (this.cancelRequested) {
          result = { item, status: "cancelled" };
        } else {
          options.onItemStart?.(item, index);
          try {
            const value = await worker(item, index);
            result = { item, status: "success", value };
          } catch (error) {
            result = this.cancelRequested ? { item, status: "cancelled" } : { item, status: "error", error };
          }
        }
        results.push(result);
        options.onItemSettled?.(result, index);
      }
      return results;
    } finally {
      this.running = false;
    }
  }
}
