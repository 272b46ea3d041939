import { describe, expect, it } from "vitest";
import { standard } from "../test/easing";
import { EAR_PULSE_SCALES, EAR_SAFETY_STEP_MS, ear_landing_pose, ear_safety_scales } from "./earLandingMotion";

describe("the Ear Lab landing's motion", () => {
  it("pulses the ring 0.98 -> 1.03 -> 0.98 on the standard easing in 24 steps of 0.1 s", () => {
    expect(EAR_PULSE_SCALES).toHaveLength(24);
    for (const [index, scale] of EAR_PULSE_SCALES.entries()) {
      const at = index / 24;
      const expected = at <= 0.5 ? 0.98 + 0.05 * standard(at / 0.5) : 1.03 - 0.05 * standard((at - 0.5) / 0.5);
      expect(scale, `step ${index}`).toBeCloseTo(expected, 3);
      expect(ear_landing_pose(index * 100 + 50).ringScale).toBe(scale);
    }
  });

  // The positions the stepped turns of 8 s in 80 steps and 12 s in 120 steps (the outer one reversed) take at
  // each time; the ring, the inner and the outer orbit all change at the same moments.
  it.each([
    { ms: 0, step: 0, ring: 0.98, inner: 0, outer: 357 },
    { ms: 99.9, step: 0, ring: 0.98, inner: 0, outer: 357 },
    { ms: 100, step: 1, ring: 0.985, inner: 4.5, outer: 354 },
    { ms: 1250, step: 12, ring: 1.03, inner: 54, outer: 321 },
    { ms: 2399, step: 23, ring: 0.9801, inner: 103.5, outer: 288 },
    { ms: 2400, step: 24, ring: 0.98, inner: 108, outer: 285 },
    { ms: 7950, step: 79, ring: 1.0261, inner: 355.5, outer: 120 },
    { ms: 8000, step: 80, ring: 1.0277, inner: 0, outer: 117 },
    { ms: 11_999, step: 119, ring: 0.9801, inner: 175.5, outer: 0 },
    { ms: 12_000, step: 120, ring: 0.98, inner: 180, outer: 357 },
    { ms: 24_000, step: 240, ring: 0.98, inner: 0, outer: 357 },
    { ms: -5, step: 0, ring: 0.98, inner: 0, outer: 357 },
  ])("at $ms ms: step $step, ring $ring, inner $inner deg, outer $outer deg", ({ ms, step, ring, inner, outer }) => {
    const pose = ear_landing_pose(ms);
    expect(pose.step).toBe(step);
    expect(pose.ringScale).toBe(ring);
    expect(pose.innerDegrees).toBeCloseTo(inner, 9);
    expect(pose.outerDegrees).toBeCloseTo(outer, 9);
  });
});

describe("the safety check's rings", () => {
  it("pulse on the landing ring's samples in 2.8 s, the inner ring three steps behind the outer one", () => {
    expect(ear_safety_scales(0)).toEqual({ outer: 0.98, inner: null });
    expect(ear_safety_scales(2)).toEqual({ outer: EAR_PULSE_SCALES[2], inner: null });
    expect(ear_safety_scales(3)).toEqual({ outer: EAR_PULSE_SCALES[3], inner: 0.98 });
    expect(ear_safety_scales(24 + 12)).toEqual({ outer: 1.03, inner: EAR_PULSE_SCALES[9] });
    expect(EAR_SAFETY_STEP_MS * EAR_PULSE_SCALES.length).toBeCloseTo(2800, 9);
  });
});
