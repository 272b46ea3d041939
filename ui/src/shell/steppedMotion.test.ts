import { describe, expect, it } from "vitest";
import { table_step_at, uniform_step_at } from "./steppedMotion";

describe("stepped motion", () => {
  it.each([
    { ms: 0, step: 0, nextIn: 100 },
    { ms: 1, step: 0, nextIn: 99 },
    { ms: 99.5, step: 0, nextIn: 0.5 },
    { ms: 100, step: 1, nextIn: 100 },
    { ms: 250, step: 2, nextIn: 50 },
    { ms: -3, step: 0, nextIn: 100 },
  ])("every 100 ms, at $ms ms: step $step, the next in $nextIn ms", ({ ms, step, nextIn }) => {
    expect(uniform_step_at(100, ms)).toEqual({ step, nextIn });
  });

  // A 1 s cycle whose steps start at 0, 0.1 and 0.5 of it; the count goes on over cycles.
  it.each([
    { ms: 0, step: 0, nextIn: 100 },
    { ms: 99, step: 0, nextIn: 1 },
    { ms: 100, step: 1, nextIn: 400 },
    { ms: 499.5, step: 1, nextIn: 0.5 },
    { ms: 500, step: 2, nextIn: 500 },
    { ms: 999, step: 2, nextIn: 1 },
    { ms: 1000, step: 3, nextIn: 100 },
    { ms: 2600, step: 8, nextIn: 400 },
    { ms: -5, step: 0, nextIn: 100 },
  ])("from a table, at $ms ms: step $step, the next in $nextIn ms", ({ ms, step, nextIn }) => {
    const at = table_step_at([0, 0.1, 0.5], 1000, ms);
    expect(at.step).toBe(step);
    expect(at.nextIn).toBeCloseTo(nextIn, 9);
  });
});
