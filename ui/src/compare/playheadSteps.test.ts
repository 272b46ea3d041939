import { describe, expect, it } from "vitest";
import type { TransportAnchor } from "./playerModel";
import { PLAYHEAD_MIN_STEP_MS, playhead_step } from "./playheadSteps";

const anchor = (positionSeconds: number, durationSeconds: number): TransportAnchor => ({
  slot: "a",
  positionSeconds,
  durationSeconds,
  capturedAtMs: 1000,
});

describe("playhead_step", () => {
  it.each([
    // A 200 s file on 500 px: 0.4 s a pixel, so the next pixel is the next change.
    { position: 10, duration: 200, pixels: 500, at: 1000, shown: 10, pixel: 25, second: 10, next: 400 },
    { position: 10, duration: 200, pixels: 500, at: 1250, shown: 10.25, pixel: 25, second: 10, next: 150 },
    // The clock's second turns before the thumb's next pixel.
    { position: 10.9, duration: 200, pixels: 500, at: 1000, shown: 10.9, pixel: 27, second: 10, next: 100 },
    // A 4 s file on 1000 px would change every 4 ms: at most 25 updates a second.
    { position: 1, duration: 4, pixels: 1000, at: 1000, shown: 1, pixel: 250, second: 1, next: PLAYHEAD_MIN_STEP_MS },
    // The end of the file ends the steps, and a position past it is shown at the end.
    { position: 199.9, duration: 200, pixels: 500, at: 1000, shown: 199.9, pixel: 499, second: 199, next: 100 },
    { position: 199.9, duration: 200, pixels: 500, at: 1500, shown: 200, pixel: 500, second: 200, next: null },
    { position: 0, duration: 0, pixels: 500, at: 1000, shown: 0, pixel: 500, second: 0, next: null },
  ])("$position s of $duration s on $pixels px at $at ms", ({ position, duration, pixels, at, shown, pixel, second, next }) => {
    const step = playhead_step(anchor(position, duration), at, pixels);
    expect(step.positionSeconds).toBeCloseTo(shown, 9);
    expect(step).toMatchObject({ pixel, second });
    // Just past the change (a millisecond at most), or never after the end.
    if (next === null || next === PLAYHEAD_MIN_STEP_MS) {
      expect(step.nextInMs).toBe(next);
    } else {
      expect(step.nextInMs).toBeGreaterThanOrEqual(next);
      expect(step.nextInMs).toBeLessThanOrEqual(next + 1);
    }
  });

  it("taken when it said, each step lands on a new pixel or a new second, never on the same one twice", () => {
    const start = anchor(3.3, 180);
    let now = 1000;
    let last = playhead_step(start, now, 640);
    let updates = 0;
    while (last.nextInMs !== null && now < 1000 + 20_000) {
      now += last.nextInMs;
      const step = playhead_step(start, now, 640);
      expect(step.pixel !== last.pixel || step.second !== last.second).toBe(true);
      last = step;
      updates += 1;
    }
    // 20 s over 640 px for 180 s: about 71 pixels and 20 seconds, fewer where they coincide.
    expect(updates).toBeGreaterThan(70);
    expect(updates).toBeLessThanOrEqual(92);
  });

  it("a pixel count below one counts as one", () => {
    expect(playhead_step(anchor(5, 10), 1000, 0)).toMatchObject({ pixel: 0 });
  });
});
