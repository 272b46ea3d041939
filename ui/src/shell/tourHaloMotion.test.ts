import { describe, expect, it } from "vitest";
import { standard } from "../test/easing";
import { TOUR_HALO_SAMPLES } from "./tourHaloMotion";

/** The halo's eased path at time `at` (0..1) of its cycle: up in the first half, back in the second. */
function path(at: number, low: number, high: number): number {
  return at <= 0.5 ? low + (high - low) * standard(at / 0.5) : high - (high - low) * standard((at - 0.5) / 0.5);
}

describe("the tour ring's halo", () => {
  it("pulses opacity 0.25 -> 0.7 and scale 0.99 -> 1.015 on the standard easing, at 14 of 18 equal times", () => {
    const times = TOUR_HALO_SAMPLES.map(({ at }) => Math.round(at * 18));
    expect(times).toEqual([0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15]);
    for (const { at, opacity, scale } of TOUR_HALO_SAMPLES) {
      expect(opacity, `opacity at ${at}`).toBeCloseTo(path(at, 0.25, 0.7), 3);
      expect(scale, `scale at ${at}`).toBeCloseTo(path(at, 0.99, 1.015), 3);
    }
    // A left-out sample is where the easing has all but stopped: the held one is close to it.
    for (const [left, held] of [[7, 6], [8, 6], [16, 15], [17, 15]]) {
      const sample = TOUR_HALO_SAMPLES.find(({ at }) => Math.round(at * 18) === held)!;
      expect(Math.abs(sample.opacity - path(left / 18, 0.25, 0.7)), `opacity at ${left}/18`).toBeLessThanOrEqual(0.021);
      expect(Math.abs(sample.scale - path(left / 18, 0.99, 1.015)), `scale at ${left}/18`).toBeLessThanOrEqual(0.0012);
    }
  });
});
