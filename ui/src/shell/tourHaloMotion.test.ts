import { describe, expect, it } from "vitest";
import { standard } from "../test/easing";
import { HALO_EDGES, TOUR_HALO_CYCLE_MS, TOUR_HALO_SAMPLES, halo_pulses, tour_halo_motion } from "./tourHaloMotion";
import { table_step_at } from "./steppedMotion";

/** The halo's eased path at time `at` (0..1) of its cycle, 0 at its low end and 1 at its high one. */
function path(at: number): number {
  return at <= 0.5 ? standard(at / 0.5) : 1 - standard((at - 0.5) / 0.5);
}

describe("the tour ring's halo", () => {
  const starts = TOUR_HALO_SAMPLES.map(({ at }) => at);
  const shown = (at: number) => TOUR_HALO_SAMPLES[table_step_at(starts, TOUR_HALO_CYCLE_MS, at * TOUR_HALO_CYCLE_MS).step % starts.length];

  it("steps opacity 0.25 -> 0.7 and back in four equal strides each way", () => {
    const levels = TOUR_HALO_SAMPLES.map(({ opacity }) => Math.round(((opacity - 0.25) / 0.1125) * 1000) / 1000);
    expect(levels).toEqual([0, 1, 2, 3, 4, 3, 2, 1, 0]);
  });

  it("holds within half a stride of the standard easing's path all through the cycle", () => {
    for (let tenth = 0; tenth < 1800; tenth += 1) {
      const at = tenth / 1800;
      const { opacity } = shown(at);
      expect(Math.abs(opacity - (0.25 + 0.45 * path(at))), `opacity at ${at}`).toBeLessThanOrEqual(0.1125 / 2 + 1e-3);
    }
  });

  it("steps only the colour of all four edges, the style sheet's own colour at full strength and none when still", () => {
    const ring = document.createElement("div");
    for (const edge of HALO_EDGES) {
      const span = document.createElement("span");
      span.className = "onboarding-target-halo";
      span.dataset.edge = edge;
      ring.append(span);
    }
    const edges = [...ring.children] as HTMLElement[];
    const motion = tour_halo_motion(ring);
    // Each case: the step shown and every edge's colour after it.
    for (const [step, colour] of [
      [0, "rgba(244, 247, 246, 0.05)"],
      [4, "rgba(244, 247, 246, 0.14)"],
      [null, ""],
    ] as const) {
      motion.show(step);
      expect(edges.map((edge) => edge.style.borderColor)).toEqual(HALO_EDGES.map(() => colour));
      expect(edges.map((edge) => edge.style.opacity + edge.style.transform)).toEqual(HALO_EDGES.map(() => ""));
    }
  });

  // Each case: the target and whether the halo pulses around it.
  it.each([
    ["a navigation button", { width: 180, height: 40 }, true],
    ["the check card", { width: 270, height: 300 }, true],
    ["a panel a quarter of the default window", { width: 560, height: 357 }, true],
    ["the Start screen's question and five tasks", { width: 880, height: 630 }, false],
    ["the same in a large window", { width: 830, height: 490 }, false],
  ])("%s: pulses %s", (_what, target, pulses) => {
    expect(halo_pulses(target)).toBe(pulses);
  });
});
