// Endless decorative motion that moves in steps, timed by the page rather than by CSS animations. A running
// CSS animation keeps the engine's display refresh ticking 60 times a second between its steps, and a window
// without a GPU pays for every tick; a timer wakes only for a step. This module says which step a motion is
// on after a time; useSteppedMotion.ts runs the timer.

/** Where a motion is: the step it is on, counted from its start, and the milliseconds to the next step. */
export interface MotionStep {
  step: number;
  nextIn: number;
}

/** A motion stepping every `stepMs` milliseconds. */
export function uniform_step_at(stepMs: number, elapsed: number): MotionStep {
  const now = Math.max(0, elapsed);
  const step = Math.floor(now / stepMs);
  return { step, nextIn: (step + 1) * stepMs - now };
}

/**
 * A motion whose cycle of `cycleMs` milliseconds has steps starting at the fractions `starts` of the cycle
 * (the first at 0, ascending, all under 1), as the percentages of a stepped keyframes block. The step count
 * goes on over cycles: step `n` shows the table's entry `n % starts.length`.
 */
export function table_step_at(starts: readonly number[], cycleMs: number, elapsed: number): MotionStep {
  const now = Math.max(0, elapsed);
  const cycle = Math.floor(now / cycleMs);
  const into = now - cycle * cycleMs;
  let index = 0;
  while (index + 1 < starts.length && starts[index + 1] * cycleMs <= into) index += 1;
  const next = index + 1 < starts.length ? starts[index + 1] * cycleMs : cycleMs;
  return { step: cycle * starts.length + index, nextIn: next - into };
}

/** A stepped motion of the elements inside one root (useSteppedMotion.ts runs it). */
export interface SteppedMotion {
  /** The step after `elapsed` milliseconds of motion and the time to the next one. */
  at(elapsed: number): MotionStep;
  /** Shows step `step`, or for null the still frame that reduced motion leaves (no inline pose). */
  show(step: number | null): void;
}

/** A motion through a table of poses, each starting at its fraction `at` of a cycle of `cycleMs`. */
export function table_motion<Pose extends { at: number }>(
  table: readonly Pose[],
  cycleMs: number,
  show: (pose: Pose | null) => void,
): SteppedMotion {
  const starts = table.map((pose) => pose.at);
  return {
    at: (elapsed) => table_step_at(starts, cycleMs, elapsed),
    show: (step) => show(step === null ? null : table[step % table.length]),
  };
}

/**
 * A pulse from its low end up to its high one and back, each half on the standard easing,
 * cubic-bezier(0.2, 0, 0, 1), in four equal strides each way: where each stride starts (a fraction of the cycle)
 * and its level (0 low, 1 high). Each starts where the eased path is half a stride from it, so the pulse is
 * never more than half a stride from its path: dense where the easing is fast, still where it has all but
 * stopped. Eight changes a cycle.
 */
export const EASED_PULSE_STRIDES: readonly { at: number; level: number }[] = [
  { at: 0, level: 0 },
  { at: 0.0456, level: 0.25 },
  { at: 0.0785, level: 0.5 },
  { at: 0.13, level: 0.75 },
  { at: 0.2477, level: 1 },
  { at: 0.5456, level: 0.75 },
  { at: 0.5785, level: 0.5 },
  { at: 0.63, level: 0.25 },
  { at: 0.7477, level: 0 },
];
