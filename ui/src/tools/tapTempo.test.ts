import { describe, expect, it } from "vitest";
import { initial_tap_tempo_state, tap_tempo_status_text, tap_tempo_step, type TapTempoState } from "./tapTempo";

const tapAt = (times: number[], from: TapTempoState = initial_tap_tempo_state) =>
  times.reduce((state, time) => tap_tempo_step(state, time), from);

describe("tap_tempo_step", () => {
  it.each([
    { name: "four taps 500 ms apart", times: [0, 500, 1000, 1500], taps: 4, intervals: 3, bpm: 120, reason: null },
    { name: "180 ms is counted", times: [0, 180], taps: 2, intervals: 1, bpm: 60000 / 180, reason: null },
    { name: "2,500 ms is counted", times: [0, 2500], taps: 2, intervals: 1, bpm: 24, reason: null },
    { name: "179 ms is a double tap", times: [0, 500, 679], taps: 2, intervals: 1, bpm: 120, reason: "too-soon" },
    { name: "2,501 ms opens a new window", times: [0, 500, 3001], taps: 1, intervals: 0, bpm: null, reason: "stale-interval" },
    { name: "a clock that went back starts over", times: [1000, 1500, 900], taps: 1, intervals: 0, bpm: null, reason: null },
  ])("$name", ({ times, taps, intervals, bpm, reason }) => {
    const state = tapAt(times);
    expect(state.tapCount).toBe(taps);
    expect(state.intervalCount).toBe(intervals);
    if (bpm === null) expect(state.bpm).toBeNull();
    else expect(state.bpm).toBeCloseTo(bpm, 9);
    expect(state.ignoredTapReason).toBe(reason);
  });

  it("measures the next interval from the last accepted tap after a double tap", () => {
    const state = tapAt([0, 500, 600, 1000]);
    expect(state.intervalsMs).toEqual([500, 500]);
    expect(state.lastTapAtMs).toBe(1000);
  });

  it("keeps the last 12 intervals while counting every tap", () => {
    const times = Array.from({ length: 14 }, (_, i) => (i === 0 ? 0 : 600 + (i - 1) * 400));
    const state = tapAt(times);
    expect(state.tapCount).toBe(14);
    expect(state.intervalCount).toBe(12);
    // The first interval (600 ms) has gone; the mean is of the twelve even 400 ms ones.
    expect(state.averageIntervalMs).toBe(400);
    expect(state.roundedBpm).toBe(150);
  });

  it("rounds halves upward and leaves the state alone for a non-finite time", () => {
    // 60000 / 480 = 125 exactly; 60000 / 468.75 = 128; a mean giving 127.5 rounds to 128.
    expect(tapAt([0, 60000 / 127.5]).roundedBpm).toBe(128);
    const before = tapAt([0, 100]);
    expect(before.ignoredTapReason).toBe("too-soon");
    const after = tap_tempo_step(before, Number.NaN);
    expect(after).toEqual({ ...before, ignoredTapReason: null });
  });
});

describe("tap_tempo_status_text", () => {
  it.each([
    { times: [], en: "BPM Tap ready", ru: "BPM Tap готов" },
    { times: [0], en: "Waiting for second tap", ru: "Ожидание второго нажатия" },
    { times: [0, 100], en: "Ignored double tap", ru: "Двойное нажатие проигнорировано" },
    { times: [0, 3000], en: "New tempo window", ru: "Новое окно темпа" },
    { times: [0, 60000 / 128.4], en: "128.4 BPM", ru: "128.4 BPM" },
  ])("$en", ({ times, en, ru }) => {
    const state = tapAt(times);
    expect(tap_tempo_status_text("en", state)).toBe(en);
    expect(tap_tempo_status_text("ru", state)).toBe(ru);
  });
});
