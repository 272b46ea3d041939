// One clock for the page's stepped motions (useSteppedMotion.ts). Each motion says when its next step is due;
// the clock keeps one timer, to the earliest of them, and when it fires it also takes every other motion whose
// next step is due within MOTION_LEAD_MS, a little early. The window then paints both changes in one update
// rather than two updates a few milliseconds apart: in a window without a GPU each update has a fixed cost,
// whatever little it paints. A lone motion is fired exactly when its step is due.

/** How early a step may be taken to share an update with another motion's step, in milliseconds. */
export const MOTION_LEAD_MS = 40;

export interface ClockedMotion {
  /** When its next step is due, on the clock's time, or null while it holds. */
  due: number | null;
  /** Shows the step due at `at` (which may lie a little after now) and sets `due` to the step after it. */
  fire(at: number): void;
}

export interface MotionTimers {
  now(): number;
  set(callback: () => void, delay: number): number;
  clear(handle: number): void;
}

export interface MotionClock {
  add(motion: ClockedMotion): void;
  remove(motion: ClockedMotion): void;
  /** Sets the timer again after a motion's `due` changed outside the clock (it started or held). */
  reschedule(): void;
}

export function motion_clock(timers: MotionTimers, lead = MOTION_LEAD_MS): MotionClock {
  const motions = new Set<ClockedMotion>();
  let timer: number | null = null;
  let timerAt = Number.POSITIVE_INFINITY;

  const earliest = () => {
    let first = Number.POSITIVE_INFINITY;
    for (const motion of motions) if (motion.due !== null && motion.due < first) first = motion.due;
    return first;
  };
  const schedule = () => {
    const first = earliest();
    if (first === timerAt && timer !== null) return;
    if (timer !== null) timers.clear(timer);
    timer = null;
    timerAt = first;
    if (first === Number.POSITIVE_INFINITY) return;
    timer = timers.set(run, Math.max(0, first - timers.now()));
  };
  const run = () => {
    timer = null;
    timerAt = Number.POSITIVE_INFINITY;
    const now = timers.now();
    // Each motion takes one step at most: its next one may itself be due within the lead.
    const due = [...motions].filter((motion) => motion.due !== null && motion.due <= now + lead);
    for (const motion of due) motion.fire(Math.max(now, motion.due ?? now));
    schedule();
  };

  return {
    add(motion) {
      motions.add(motion);
      schedule();
    },
    remove(motion) {
      motions.delete(motion);
      schedule();
    },
    reschedule: schedule,
  };
}

const clocks = new WeakMap<Window, MotionClock>();

/** The clock of the page in `view`. */
export function page_motion_clock(view: Window): MotionClock {
  let clock = clocks.get(view);
  if (!clock) {
    clock = motion_clock({
      now: () => view.performance.now(),
      set: (callback, delay) => view.setTimeout(callback, delay),
      clear: (handle) => view.clearTimeout(handle),
    });
    clocks.set(view, clock);
  }
  return clock;
}
