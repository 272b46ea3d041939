import { afterEach, describe, expect, it, vi } from "vitest";
import { follow_page_visibility } from "./pageVisibility";

let state: DocumentVisibilityState = "visible";
Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });

function become(next: DocumentVisibilityState) {
  state = next;
  document.dispatchEvent(new Event("visibilitychange"));
}

const mark = () => document.documentElement.getAttribute("data-page-hidden");

describe("follow_page_visibility", () => {
  afterEach(() => {
    state = "visible";
    document.documentElement.removeAttribute("data-page-hidden");
  });

  it("marks the root while the page is hidden, from the state it starts in", () => {
    state = "hidden";
    const stop = follow_page_visibility(document, null);
    expect(mark()).toBe("true");
    for (const [next, expected] of [["visible", null], ["hidden", "true"], ["hidden", "true"], ["visible", null]] as const) {
      become(next);
      expect(mark(), next).toBe(expected);
    }
    stop();
  });

  it("marks the root while the window is covered, whatever the page's own visibility", async () => {
    let tell: (covered: boolean) => void = () => undefined;
    const unlisten = vi.fn();
    const stop = follow_page_visibility(document, (handler) => {
      tell = handler;
      return Promise.resolve(unlisten);
    });
    await Promise.resolve();
    for (const [covered, visibility, expected] of [
      [true, "visible", "true"],
      [true, "hidden", "true"],
      [false, "hidden", "true"],
      [false, "visible", null],
    ] as const) {
      tell(covered);
      become(visibility);
      expect(mark(), `${covered} ${visibility}`).toBe(expected);
    }
    tell(true);
    stop();
    expect(mark()).toBeNull();
    expect(unlisten).toHaveBeenCalledTimes(1);
    // A notice that comes after the stop changes nothing.
    tell(true);
    expect(mark()).toBeNull();
  });

  it("stops following and clears the mark when stopped", () => {
    const stop = follow_page_visibility(document, null);
    become("hidden");
    stop();
    expect(mark()).toBeNull();
    become("hidden");
    expect(mark()).toBeNull();
  });
});
