import { afterEach, describe, expect, it } from "vitest";
import { NO_DESKTOP_SHELL, is_desktop_shell } from "./host";
import { invoke_command, listen_analysis_progress, listen_event } from "./commands";
import { FakeHost, flush, install_host } from "./test_host";

afterEach(() => install_host(null));

describe("commands through the host", () => {
  it("outside the desktop shell every call rejects and nothing is subscribed", async () => {
    install_host(null);
    expect(is_desktop_shell()).toBe(false);
    await expect(invoke_command("load_settings")).rejects.toBe(NO_DESKTOP_SHELL);
    await expect(listen_event("analysis-progress", () => undefined)).rejects.toBe(NO_DESKTOP_SHELL);
  });

  it("a host object without its functions does not count as the desktop shell", () => {
    (globalThis as { __SONVIRA_HOST__?: unknown }).__SONVIRA_HOST__ = { kind: "gtk" };
    expect(is_desktop_shell()).toBe(false);
  });

  it("passes the name and the argument object and unwraps the answer", async () => {
    const host = new FakeHost();
    host.answers.set("add_recent_file", (args) => ({ ok: [{ path: (args as { path: string }).path, addedAtMs: 1 }] }));
    install_host(host);
    expect(is_desktop_shell()).toBe(true);
    await expect(invoke_command("add_recent_file", { path: "/a.wav" })).resolves.toEqual([
      { path: "/a.wav", addedAtMs: 1 },
    ]);
    expect(host.calls[0]).toEqual({ kind: "invoke", name: "add_recent_file", payload: { path: "/a.wav" } });
  });

  it("defaults the arguments to an empty object and keeps a null result", async () => {
    const host = new FakeHost();
    host.answers.set("reveal_in_finder", () => ({ ok: null }));
    install_host(host);
    await expect(invoke_command("reveal_in_finder")).resolves.toBeNull();
    expect(host.calls[0].payload).toEqual({});
  });

  it("rejects with the backend's message as plain text, not an error object", async () => {
    const host = new FakeHost();
    host.answers.set("open_recent_file", () => ({ err: "Path is empty." }));
    install_host(host);
    const rejection = await invoke_command("open_recent_file", { path: " " }).catch((e: unknown) => e);
    expect(rejection).toBe("Path is empty.");
    await expect(invoke_command("Load_settings")).rejects.toBe("Command Load_settings not found");
  });

  it("a malformed answer is a rejection", async () => {
    const host = new FakeHost();
    host.answers.set("load_settings", () => ({}) as never);
    install_host(host);
    await expect(invoke_command("load_settings")).rejects.toBe("The desktop host gave a malformed answer.");
  });
});

describe("events", () => {
  it("hands each listener the events of its name with their ids and stops after unlisten", async () => {
    const host = new FakeHost();
    install_host(host);
    const seen: unknown[] = [];
    const other: unknown[] = [];
    const unlisten = await listen_event("analysis-progress", (e) => seen.push(e));
    await listen_event("spectrum-progress", (e) => other.push(e.payload));
    host.emit("analysis-progress", { jobId: "analysis-1", progress: 0.5 });
    host.emit("spectrum-progress", { jobId: "spectrum-1", progress: 1 });
    expect(seen).toEqual([{ event: "analysis-progress", id: 1, payload: { jobId: "analysis-1", progress: 0.5 } }]);
    expect(other).toEqual([{ jobId: "spectrum-1", progress: 1 }]);
    unlisten();
    unlisten();
    host.emit("analysis-progress", { jobId: "analysis-1", progress: 1 });
    expect(seen).toHaveLength(1);
    await flush();
    expect(host.shellCalls("event:unlisten")).toEqual([{ event: "analysis-progress" }]);
  });

  it("the progress listeners hand over the payload only, and a failing listener does not stop the others", async () => {
    const host = new FakeHost();
    install_host(host);
    const payloads: unknown[] = [];
    await listen_analysis_progress(() => {
      throw new Error("listener failed");
    });
    await listen_analysis_progress((p) => payloads.push(p));
    const original = console.error;
    console.error = () => undefined;
    host.emit("analysis-progress", { jobId: "a", progress: 0 });
    console.error = original;
    expect(payloads).toEqual([{ jobId: "a", progress: 0 }]);
  });
});
