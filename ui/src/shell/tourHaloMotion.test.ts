import { describe, expect, it } from "vitest";
import { standard } from "../test/easing";
import { TOUR_HALO_CYCLE_MS, TOUR_HALO_SAMPLES } from "./tourHaloMotion";
import { table_step_at } from "./steppedMotion";

/** The halo's eased path at time `at` (0..1) of its cycle, 0 at its low end and 1 at its high one. */
function path(at: number): number {
  return at <= 0.5 ? standard(at / 0.5) : 1 - standard((at - 0.5) / 0.5);
}

describe("the tour ring's halo", () => {
  const starts = TOUR_HALO_SAMPLES.map(({ at }) => at);
  const shown = (at: number) => TOUR_HALO_SAMPLES[table_step_at(starts, TOUR_HALO_CYCLE_MS, at * TOUR_HALO_CYCLE_MS).step % starts.length];

  it("steps opacity 0.25 -> 0.7 and scale 0.99 -> 1.015 and back in four equal strides each way", () => {
    const levels = TOUR_HALO_SAMPLES.map(({ opacity, scale }) => {
      const level = (opacity - 0.25) / 0.1125;
      expect(scale).toBeCloseTo(0.99 + 0.00625 * level, 9);
      return Math.round(level * 1000) / 1000;
    });
    expect(levels).toEqual([0, 1, 2, 3, 4, 3, 2, 1, 0]);
  });

  it("holds within half a stride of the standard easing's path all through the cycle", () => {
    for (let tenth = 0; tenth < 1800; tenth += 1) {
      const at = tenth / 1800;
      const { opacity, scale } = shown(at);
      expect(Math.abs(opacity - (0.25 + 0.45 * path(at))), `opacity at ${at}`).toBeLessThanOrEqual(0.1125 / 2 + 1e-3);
      expect(Math.abs(scale - (0.99 + 0.025 * path(at))), `scale at ${at}`).toBeLessThanOrEqual(0.00625 / 2 + 1e-4);
    }
  });
});
