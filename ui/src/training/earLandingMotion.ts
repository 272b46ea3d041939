// The Ear Lab landing's endless motion as a function of the time it has run: the listening ring's pulse and the
// two orbits' turns. All three step together every 0.1 s, from one timer (shell/useSteppedMotion.ts).

/** The length of one step, in milliseconds. */
export const EAR_MOTION_STEP_MS = 100;

/**
 * The ring's scale at each step of its 2.4 s pulse: 0.98 -> 1.03 -> 0.98, each half on the standard easing,
 * cubic-bezier(0.2, 0, 0, 1), sampled at 24 equal times of the cycle (the safety check's rings pulse on the same
 * samples in the sheet's `ear-listening-pulse`). Each value holds until the next.
 */
export const EAR_PULSE_SCALES: readonly number[] = [
  0.98, 0.985, 1.0003, 1.0104, 1.0166, 1.0209, 1.0239, 1.0261, 1.0277, 1.0288, 1.0295, 1.0299, 1.03, 1.025, 1.0097,
  0.9996, 0.9934, 0.9891, 0.9861, 0.9839, 0.9823, 0.9812, 0.9805, 0.9801,
];

/** Steps of the inner orbit's turn (8 s, clockwise) and of the outer one's (12 s, anticlockwise). */
export const EAR_INNER_TURN_STEPS = 80;
export const EAR_OUTER_TURN_STEPS = 120;

export interface EarLandingPose {
  /** The step the motion is on, counted from its start. */
  step: number;
  ringScale: number;
  innerDegrees: number;
  outerDegrees: number;
}

/**
 * Where the ring and the orbits are after `elapsed` milliseconds of motion. The inner orbit has turned a whole
 * number of steps; the outer one turns backwards and, as a reversed stepped turn does, leaves its start for the
 * first step back at once: 357 degrees during the first step, 354 during the second, and so on.
 */
export function ear_landing_pose(elapsed: number): EarLandingPose {
  const step = Math.floor(Math.max(0, elapsed) / EAR_MOTION_STEP_MS);
  return {
    step,
    ringScale: EAR_PULSE_SCALES[step % EAR_PULSE_SCALES.length],
    innerDegrees: ((step % EAR_INNER_TURN_STEPS) * 360) / EAR_INNER_TURN_STEPS,
    outerDegrees: ((EAR_OUTER_TURN_STEPS - 1 - (step % EAR_OUTER_TURN_STEPS)) * 360) / EAR_OUTER_TURN_STEPS,
  };
}

/**
 * The safety check's two rings pulse on the same samples in 2.8 s, a step every 2800 / 24 ms; the inner ring
 * follows the outer one three steps (0.35 s) behind, standing untransformed until its first step, so both
 * change at the same moments.
 */
export const EAR_SAFETY_STEP_MS = 2800 / EAR_PULSE_SCALES.length;
export const EAR_SAFETY_INNER_LAG_STEPS = 3;

/** The safety rings' scales at `step`: the outer ring's, and the inner ring's (null before it starts). */
export function ear_safety_scales(step: number): { outer: number; inner: number | null } {
  const inner = step - EAR_SAFETY_INNER_LAG_STEPS;
  return {
    outer: EAR_PULSE_SCALES[step % EAR_PULSE_SCALES.length],
    inner: inner < 0 ? null : EAR_PULSE_SCALES[inner % EAR_PULSE_SCALES.length],
  };
}
