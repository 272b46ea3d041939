import { describe, expect, it } from "vitest";
import { create_progress_feed } from "./progressFeed";

describe("progress feed", () => {
  it.each([
    { name: "a dense run wakes the bar once per whole percent", initial: 0, values: Array.from({ length: 126_565 }, (_, i) => (i + 1) / 126_565), wakes: 100, last: 1 },
    { name: "values inside one percent wake nothing", initial: 0, values: [0.001, 0.004, 0.0049], wakes: 0, last: 0 },
    { name: "a value rounding up to the next percent wakes it", initial: 0, values: [0.005, 0.0149, 0.015], wakes: 2, last: 0.02 },
    { name: "out-of-range and non-finite values are clamped, not shown as they are", initial: 0.5, values: [1.7, -3, Number.NaN, Number.POSITIVE_INFINITY], wakes: 2, last: 0 },
    { name: "a restart from a finished bar goes back to 0 once", initial: 1, values: [0, 0, 0.001], wakes: 1, last: 0 },
  ])("$name", ({ initial, values, wakes, last }) => {
    const feed = create_progress_feed(initial);
    const seen: number[] = [];
    feed.subscribe(() => seen.push(feed.get()));
    const changed = values.filter((value) => feed.set(value)).length;
    expect(seen).toHaveLength(wakes);
    expect(changed).toBe(wakes);
    expect(feed.get()).toBe(last);
  });

  it("stops waking a listener that left, and keeps waking the others", () => {
    const feed = create_progress_feed(0);
    const first: number[] = [];
    const second: number[] = [];
    const stop = feed.subscribe(() => first.push(feed.get()));
    feed.subscribe(() => second.push(feed.get()));
    feed.set(0.25);
    stop();
    feed.set(0.5);
    expect(first).toEqual([0.25]);
    expect(second).toEqual([0.25, 0.5]);
  });
});
