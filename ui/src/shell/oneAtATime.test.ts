import { describe, expect, it } from "vitest";
import { OneAtATime } from "./oneAtATime";

function deferred() {
  let resolve!: () => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe("OneAtATime", () => {
  it("drops a start while a task runs, and takes the next one after it ended", async () => {
    const changes: (string | null)[] = [];
    const guard = new OneAtATime<string>((running) => changes.push(running));
    const first = deferred();
    const ran: string[] = [];
    const running = guard.run("html", async () => {
      ran.push("html");
      await first.promise;
    });
    expect(guard.running).toBe("html");
    await expect(guard.run("pdf", async () => void ran.push("pdf"))).resolves.toBe(false);
    first.resolve();
    await expect(running).resolves.toBe(true);
    expect(guard.running).toBeNull();
    await expect(guard.run("pdf", async () => void ran.push("pdf"))).resolves.toBe(true);
    expect(ran).toEqual(["html", "pdf"]);
    expect(changes).toEqual(["html", null, "pdf", null]);
  });

  it("is free again after a failed task, whose failure reaches the caller", async () => {
    const guard = new OneAtATime<string>();
    const failing = deferred();
    const running = guard.run("import", () => failing.promise);
    failing.reject(new Error("not a report"));
    await expect(running).rejects.toThrow("not a report");
    expect(guard.running).toBeNull();
    await expect(guard.run("import", async () => undefined)).resolves.toBe(true);
  });
});
