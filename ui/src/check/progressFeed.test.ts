import { afterEach, describe, expect, it, vi } from "vitest";
import { create_progress_feed } from "./progressFeed";
import { fake_animation_frames } from "../shell/testFrames";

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

describe("progress feed drawn by frames", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("draws 1,000 events that arrive within one frame once, with the latest value", () => {
    const frames = fake_animation_frames();
    const feed = create_progress_feed(0);
    const drawn: number[] = [];
    feed.subscribe_frame(() => drawn.push(feed.get()));
    for (let event = 1; event <= 1000; event += 1) feed.set(event / 1000);
    expect(drawn).toEqual([]);
    expect(frames.pending()).toBe(1);
    frames.run();
    expect(drawn).toEqual([1]);
    expect(frames.pending()).toBe(0);
  });

  it.each([
    { name: "each frame draws the last value it saw", frames: [[0.1, 0.2], [0.3, 0.25], [0.9]], drawn: [0.2, 0.25, 0.9] },
    { name: "a frame whose value came back where it was draws nothing", frames: [[0.5], [0.6, 0.5], [0.7]], drawn: [0.5, 0.7] },
    { name: "values inside the drawn percent ask for no frame", frames: [[0.42], [0.421, 0.4249], []], drawn: [0.42] },
    { name: "a restart draws 0 once, then the new run", frames: [[1], [0, 0.001], [0.3]], drawn: [1, 0, 0.3] },
  ])("$name", ({ frames: batches, drawn: expected }) => {
    const frames = fake_animation_frames();
    const feed = create_progress_feed(0);
    const drawn: number[] = [];
    feed.subscribe_frame(() => drawn.push(feed.get()));
    for (const batch of batches) {
      for (const value of batch) feed.set(value);
      frames.run();
    }
    expect(drawn).toEqual(expected);
  });

  it("cancels the pending frame when the last bar leaves, and a new bar starts from the current value", () => {
    const frames = fake_animation_frames();
    const feed = create_progress_feed(0);
    const first: number[] = [];
    const stop = feed.subscribe_frame(() => first.push(feed.get()));
    feed.set(0.3);
    stop();
    expect(frames.pending()).toBe(0);
    const second: number[] = [];
    feed.subscribe_frame(() => second.push(feed.get()));
    frames.run();
    feed.set(0.4);
    frames.run();
    expect(first).toEqual([]);
    expect(second).toEqual([0.4]);
  });

  it("still tells its direct listeners of every change at once", () => {
    const frames = fake_animation_frames();
    const feed = create_progress_feed(0);
    const direct: number[] = [];
    const drawn: number[] = [];
    feed.subscribe(() => direct.push(feed.get()));
    feed.subscribe_frame(() => drawn.push(feed.get()));
    [0.1, 0.2, 0.3].forEach((value) => feed.set(value));
    expect(direct).toEqual([0.1, 0.2, 0.3]);
    frames.run();
    expect(drawn).toEqual([0.3]);
  });
});
