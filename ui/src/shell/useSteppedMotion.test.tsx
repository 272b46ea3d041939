import { act, render } from "@testing-library/react";
import { useRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { uniform_step_at, type SteppedMotion } from "./steppedMotion";
import { useSteppedMotion } from "./useSteppedMotion";

// What the motion was asked to show, in order.
let shown: (number | null)[] = [];
const motion = (): SteppedMotion => ({ at: (elapsed) => uniform_step_at(100, elapsed), show: (step) => shown.push(step) });

function Moving() {
  const root = useRef<HTMLDivElement>(null);
  useSteppedMotion(root, motion);
  return <div ref={root} />;
}

function mount(reduceMotion = false) {
  return render(
    <div className="app-shell" data-reduce-motion={String(reduceMotion)}>
      <Moving />
    </div>,
  );
}

const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const hide = (hidden: boolean) =>
  act(() => {
    if (hidden) document.documentElement.setAttribute("data-page-hidden", "true");
    else document.documentElement.removeAttribute("data-page-hidden");
  });

beforeEach(() => {
  shown = [];
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] });
});
afterEach(() => {
  document.documentElement.removeAttribute("data-page-hidden");
  vi.useRealTimers();
});

describe("a stepped motion", () => {
  it("shows each step once, at its boundary, from the first pose before any wait", async () => {
    mount();
    expect(shown).toEqual([0]);
    await wait(99);
    expect(shown).toEqual([0]);
    await wait(1);
    await wait(250);
    expect(shown).toEqual([0, 1, 2, 3]);
  });

  it("holds where it is while the page is hidden and goes on from there", async () => {
    mount();
    await wait(150);
    await hide(true);
    await wait(1000);
    expect(shown).toEqual([0, 1]);
    await hide(false);
    // 150 ms had run: the next step comes 50 ms after it shows again.
    await wait(49);
    expect(shown).toEqual([0, 1]);
    await wait(1);
    expect(shown).toEqual([0, 1, 2]);
  });

  it("stands at its still frame under reduced motion, and moves again when it is turned off", async () => {
    const { rerender } = mount(true);
    await wait(500);
    expect(shown).toEqual([null]);
    await act(async () =>
      rerender(
        <div className="app-shell" data-reduce-motion="false">
          <Moving />
        </div>,
      ),
    );
    await wait(100);
    expect(shown).toEqual([null, 0, 1]);
  });

  it("stops with its element", async () => {
    const { unmount } = mount();
    unmount();
    await wait(1000);
    expect(shown).toEqual([0]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
