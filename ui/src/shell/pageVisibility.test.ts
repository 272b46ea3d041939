import { afterEach, describe, expect, it } from "vitest";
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
    const stop = follow_page_visibility(document);
    expect(mark()).toBe("true");
    for (const [next, expected] of [["visible", null], ["hidden", "true"], ["hidden", "true"], ["visible", null]] as const) {
      become(next);
      expect(mark(), next).toBe(expected);
    }
    stop();
  });

  it("stops following and clears the mark when stopped", () => {
    const stop = follow_page_visibility(document);
    become("hidden");
    stop();
    expect(mark()).toBeNull();
    become("hidden");
    expect(mark()).toBeNull();
  });
});
