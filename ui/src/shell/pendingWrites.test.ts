import { afterEach, describe, expect, it, vi } from "vitest";
import { PendingWrites } from "./pendingWrites";

function deferred<T = string>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

afterEach(() => vi.useRealTimers());

describe("PendingWrites", () => {
  it("waits for every running write, one started while it waits too, and a failed one counts as ended", async () => {
    const writes = new PendingWrites();
    const first = deferred();
    const failing = deferred();
    const late = deferred();
    const given = writes.track(first.promise);
    const failed = writes.track(failing.promise).catch((error: unknown) => `caught ${String(error)}`);
    let ended: boolean | null = null;
    const waiting = writes.settled(10_000).then((value) => (ended = value));
    failing.reject("disk full");
    first.resolve("/out/a.pdf");
    writes.track(late.promise);
    await Promise.resolve();
    await Promise.resolve();
    expect(ended).toBeNull();
    late.resolve("/out/b.pdf");
    await waiting;
    expect(ended).toBe(true);
    expect(writes.size).toBe(0);
    expect(await given).toBe("/out/a.pdf");
    expect(await failed).toBe("caught disk full");
  });

  it("gives up after its bound on a write that does not end, and answers at once when nothing runs", async () => {
    vi.useFakeTimers();
    const writes = new PendingWrites();
    expect(await writes.settled(5000)).toBe(true);
    writes.track(new Promise<string>(() => undefined));
    let ended: boolean | null = null;
    void writes.settled(5000).then((value) => (ended = value));
    await vi.advanceTimersByTimeAsync(4999);
    expect(ended).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(ended).toBe(false);
    expect(writes.size).toBe(1);
  });
});
