import { describe, expect, it } from "vitest";
import { motion_clock, type ClockedMotion, type MotionTimers } from "./motionClock";

/** A hand-run clock: `advance` runs the timers due in order, at their times. */
function fakeTimers() {
  let now = 0;
  let next = 1;
  const pending = new Map<number, { at: number; callback: () => void }>();
  const timers: MotionTimers = {
    now: () => now,
    set: (callback, delay) => {
      pending.set(next, { at: now + delay, callback });
      return next++;
    },
    clear: (handle) => void pending.delete(handle),
  };
  const advance = (to: number) => {
    for (;;) {
      const first = [...pending.entries()].sort((a, b) => a[1].at - b[1].at)[0];
      if (!first || first[1].at > to) break;
      pending.delete(first[0]);
      now = first[1].at;
      first[1].callback();
    }
    now = to;
  };
  return { timers, advance, pending };
}

/** A motion stepping at the given times (ms) and logging when each step was taken, on the clock. */
function motion(name: string, steps: number[], log: string[], now: () => number): ClockedMotion {
  let index = 0;
  const clocked: ClockedMotion = {
    due: steps[0],
    fire(at) {
      log.push(`${name}${index} due ${steps[index]} at ${at} (now ${now()})`);
      expect(at).toBe(steps[index]);
      index += 1;
      clocked.due = steps[index] ?? null;
    },
  };
  return clocked;
}

describe("the page's motion clock", () => {
  it.each([
    {
      what: "a lone motion fires exactly when each step is due",
      a: [100, 130, 400],
      b: [],
      taken: ["a0 due 100 at 100 (now 100)", "a1 due 130 at 130 (now 130)", "a2 due 400 at 400 (now 400)"],
    },
    {
      what: "a step due within 40 ms of another is taken with it, a later one on its own",
      a: [100, 300],
      b: [130, 345],
      taken: ["a0 due 100 at 100 (now 100)", "b0 due 130 at 130 (now 100)", "a1 due 300 at 300 (now 300)", "b1 due 345 at 345 (now 345)"],
    },
    {
      what: "each motion takes one step a wake, even when its next is due within the lead too",
      a: [100, 110, 120],
      b: [105],
      taken: [
        "a0 due 100 at 100 (now 100)",
        "b0 due 105 at 105 (now 100)",
        "a1 due 110 at 110 (now 110)",
        "a2 due 120 at 120 (now 120)",
      ],
    },
  ])("$what", ({ a, b, taken }) => {
    const { timers, advance, pending } = fakeTimers();
    const log: string[] = [];
    const clock = motion_clock(timers, 40);
    clock.add(motion("a", a, log, timers.now));
    if (b.length > 0) clock.add(motion("b", b, log, timers.now));
    advance(1000);
    expect(log).toEqual(taken);
    expect(pending.size).toBe(0);
  });

  it("leaves a held motion alone and keeps one timer for all", () => {
    const { timers, advance, pending } = fakeTimers();
    const log: string[] = [];
    const clock = motion_clock(timers, 40);
    const held = motion("h", [100], log, timers.now);
    held.due = null;
    clock.add(held);
    clock.add(motion("a", [200], log, timers.now));
    clock.add(motion("b", [300], log, timers.now));
    expect(pending.size).toBe(1);
    advance(1000);
    expect(log).toEqual(["a0 due 200 at 200 (now 200)", "b0 due 300 at 300 (now 300)"]);
  });
});
