import { describe, expect, it } from "vitest";
import { BATCH_QUEUE_BUSY, BatchQueue } from "./batchQueue";

// A worker whose calls wait until the test settles them, so a test can act between items.
function controlledWorker() {
  const pending: { item: string; resolve: (v: string) => void; reject: (e: unknown) => void }[] = [];
  const worker = (item: string) =>
    new Promise<string>((resolve, reject) => {
      pending.push({ item, resolve, reject });
    });
  return { pending, worker };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("BatchQueue", () => {
  it("runs one item at a time in order, with start and settle callbacks around each", async () => {
    const queue = new BatchQueue();
    const log: string[] = [];
    const { pending, worker } = controlledWorker();
    const run = queue.run(["a", "b", "c"], worker, {
      onItemStart: (item, i) => log.push(`start ${item} ${i}`),
      onItemSettled: (result, i) => log.push(`settled ${result.item} ${i} ${result.status}`),
    });
    await tick();
    expect(pending.map((p) => p.item)).toEqual(["a"]);
    expect(queue.isRunning).toBe(true);
    pending[0]!.resolve("A");
    await tick();
    expect(pending.map((p) => p.item)).toEqual(["a", "b"]);
    pending[1]!.reject(new Error("Unsupported audio file"));
    await tick();
    pending[2]!.resolve("C");
    const results = await run;
    expect(log).toEqual([
      "start a 0",
      "settled a 0 success",
      "start b 1",
      "settled b 1 error",
      "start c 2",
      "settled c 2 success",
    ]);
    expect(results.map((r) => [r.item, r.status, r.value])).toEqual([
      ["a", "success", "A"],
      ["b", "error", undefined],
      ["c", "success", "C"],
    ]);
    expect((results[1]!.error as Error).message).toBe("Unsupported audio file");
    expect(queue.isRunning).toBe(false);
  });

  it("a cancel during an item marks it and every later item cancelled without starting them", async () => {
    const queue = new BatchQueue();
    const started: string[] = [];
    const { pending, worker } = controlledWorker();
    const run = queue.run(["1", "2", "3", "4", "5"], worker, { onItemStart: (item) => started.push(item) });
    for (let i = 0; i < 2; i += 1) {
      await tick();
      pending[i]!.resolve(`v${i}`);
    }
    await tick();
    queue.cancel();
    expect(queue.isCancellationRequested).toBe(true);
    pending[2]!.reject(new Error("Analysis cancelled."));
    const results = await run;
    expect(started).toEqual(["1", "2", "3"]);
    expect(results.map((r) => r.status)).toEqual(["success", "success", "cancelled", "cancelled", "cancelled"]);
  });

  it("a worker that succeeds after the cancel keeps its value; the next items are cancelled", async () => {
    const queue = new BatchQueue();
    const { pending, worker } = controlledWorker();
    const run = queue.run(["a", "b"], worker);
    await tick();
    queue.cancel();
    pending[0]!.resolve("A");
    expect((await run).map((r) => r.status)).toEqual(["success", "cancelled"]);
  });

  it("forgets a cancel requested before the run", async () => {
    const queue = new BatchQueue();
    queue.cancel();
    const results = await queue.run(["a", "b"], async (item) => item.toUpperCase());
    expect(results.map((r) => r.status)).toEqual(["success", "success"]);
    expect(queue.isCancellationRequested).toBe(false);
  });

  it("refuses a second run while one is in progress, and runs again after it ends, also after a throw", async () => {
    const queue = new BatchQueue();
    const { pending, worker } = controlledWorker();
    const first = queue.run(["a"], worker);
    await expect(queue.run(["b"], worker)).rejects.toThrow(BATCH_QUEUE_BUSY);
    await tick();
    pending[0]!.resolve("A");
    await first;
    const throwing = queue.run(["x"], async () => "X", {
      onItemSettled: () => {
        throw new Error("callback failed");
      },
    });
    await expect(throwing).rejects.toThrow("callback failed");
    expect(queue.isRunning).toBe(false);
    await expect(queue.run(["c"], async () => "C")).resolves.toHaveLength(1);
  });
});
