// Animation frames a test runs by hand: requestAnimationFrame and cancelAnimationFrame replaced on the
// global object (undo with vi.unstubAllGlobals).
import { vi } from "vitest";

export interface FakeAnimationFrames {
  /** How many callbacks wait for the next frame. */
  pending(): number;
  /** Runs the callbacks that were waiting when it was called, as one frame does. */
  run(): void;
}

export function fake_animation_frames(): FakeAnimationFrames {
  const waiting = new Map<number, FrameRequestCallback>();
  let next = 1;
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => {
    const id = next;
    next += 1;
    waiting.set(id, callback);
    return id;
  });
  vi.stubGlobal("cancelAnimationFrame", (id: number) => waiting.delete(id));
  return {
    pending: () => waiting.size,
    run() {
      const due = [...waiting.values()];
      waiting.clear();
      for (const callback of due) callback(0);
    },
  };
}
