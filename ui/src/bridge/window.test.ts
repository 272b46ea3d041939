import { afterEach, describe, expect, it } from "vitest";
import { listen_close_requested, listen_drag_drop, parse_drag_drop, run_close_request, scale_factor } from "./window";
import { FakeHost, flush, install_host } from "./test_host";

afterEach(() => install_host(null));

describe("drag and drop", () => {
  it("reads the four kinds with their paths and physical positions", () => {
    expect(parse_drag_drop({ type: "enter", paths: ["/a.wav"], position: { x: 10, y: 20 } })).toEqual({
      type: "enter",
      paths: ["/a.wav"],
      position: { x: 10, y: 20 },
    });
    expect(parse_drag_drop({ type: "over", position: { x: 1.5, y: 2 } })).toEqual({
      type: "over",
      position: { x: 1.5, y: 2 },
    });
    expect(parse_drag_drop({ type: "drop", paths: ["/a.wav", 3, "/b.flac"], position: { x: 5 } })).toEqual({
      type: "drop",
      paths: ["/a.wav", "/b.flac"],
      position: { x: 5, y: 0 },
    });
    expect(parse_drag_drop({ type: "leave", paths: ["/x"] })).toEqual({ type: "leave" });
    expect(parse_drag_drop({ type: "hover" })).toBeNull();
    expect(parse_drag_drop("drop")).toBeNull();
  });

  it("delivers drops to the listener until it is removed", async () => {
    const host = new FakeHost();
    install_host(host);
    const seen: unknown[] = [];
    const unlisten = await listen_drag_drop((p) => seen.push(p));
    host.emit("window:drag-drop", { type: "drop", paths: ["/m/a.wav"], position: { x: 200, y: 100 } });
    host.emit("window:drag-drop", { type: "bogus" });
    unlisten();
    host.emit("window:drag-drop", { type: "leave" });
    expect(seen).toEqual([{ type: "drop", paths: ["/m/a.wav"], position: { x: 200, y: 100 } }]);
  });

  it("reads the scale factor, falling back to 1 for a nonsense answer", async () => {
    const host = new FakeHost();
    host.answers.set("window:scale_factor", () => ({ ok: 2 }));
    install_host(host);
    expect(await scale_factor()).toBe(2);
    host.answers.set("window:scale_factor", () => ({ ok: 0 }));
    expect(await scale_factor()).toBe(1);
  });
});

describe("close request", () => {
  it("destroys the window after the handlers unless one prevented it", async () => {
    let destroyed = 0;
    const destroy = async () => {
      destroyed += 1;
    };
    const order: string[] = [];
    await run_close_request(
      [
        async () => {
          await flush();
          order.push("saved");
        },
      ],
      destroy,
    );
    expect(order).toEqual(["saved"]);
    expect(destroyed).toBe(1);
    await run_close_request([(e) => e.preventDefault()], destroy);
    expect(destroyed).toBe(1);
    const original = console.error;
    console.error = () => undefined;
    await run_close_request(
      [
        () => {
          throw new Error("save failed");
        },
      ],
      destroy,
    );
    console.error = original;
    expect(destroyed).toBe(2);
  });

  it("tells the shell to hold the close while listened, and runs the sequence on a request", async () => {
    const host = new FakeHost();
    install_host(host);
    const unlisten = await listen_close_requested(async () => {
      await flush();
    });
    expect(host.shellCalls("window:close_listener")).toEqual([{ enabled: true }]);
    host.emit("window:close-requested", {});
    await flush();
    await flush();
    expect(host.shellCalls("window:destroy")).toHaveLength(1);
    unlisten();
    await flush();
    expect(host.shellCalls("window:close_listener")).toEqual([{ enabled: true }, { enabled: false }]);
  });
});
