import { describe, expect, it } from "vitest";
import { standard } from "../test/easing";
import { table_step_at } from "../shell/steppedMotion";
import { PROGRESS_PULSE_CYCLE_MS, PROGRESS_PULSE_STEPS } from "./progressPulseMotion";

describe("the plan wizard's active step mark", () => {
  const starts = PROGRESS_PULSE_STEPS.map(({ at }) => at);
  it("pulses 0.65 -> 1 -> 0.65 within half a stride of the standard easing's path all through its 1.5 s", () => {
    expect(PROGRESS_PULSE_STEPS.map(({ opacity }) => opacity)).toEqual([0.65, 0.7375, 0.825, 0.9125, 1, 0.9125, 0.825, 0.7375, 0.65].map((value) => expect.closeTo(value, 9)));
    for (let ms = 0; ms < PROGRESS_PULSE_CYCLE_MS; ms += 1) {
      const at = ms / PROGRESS_PULSE_CYCLE_MS;
      const path = 0.65 + 0.35 * (at <= 0.5 ? standard(at / 0.5) : 1 - standard((at - 0.5) / 0.5));
      const shown = PROGRESS_PULSE_STEPS[table_step_at(starts, PROGRESS_PULSE_CYCLE_MS, ms).step % starts.length].opacity;
      expect(Math.abs(shown - path), `at ${ms} ms`).toBeLessThanOrEqual(0.35 / 8 + 1e-3);
    }
  });
});
