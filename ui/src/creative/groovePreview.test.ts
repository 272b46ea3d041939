import { afterEach, describe, expect, it, vi } from "vitest";
import { GROOVE_PATTERNS, play_groove_preview, rhythm_cells } from "./groovePreview";

interface Hit {
  kind: "kick" | "noise";
  time: number;
  stopAt: number;
  cutoff?: number;
  stopped: boolean;
}

/** An audio context that records what the preview schedules instead of making sound. */
class RecordingContext {
  currentTime = 1;
  sampleRate = 48000;
  destination = {};
  hits: Hit[] = [];
  closed = 0;
  resumed = 0;
  private lastCutoff: number | undefined;
  private param(onSet?: (value: number) => void) {
    return { setValueAtTime: (value: number) => onSet?.(value), exponentialRampToValueAtTime: () => undefined };
  }
  private source(kind: Hit["kind"]) {
    let hit: Hit | undefined;
    return {
      connect: () => undefined,
      start: (time: number) => {
        hit = { kind, time, stopAt: NaN, cutoff: kind === "noise" ? this.lastCutoff : undefined, stopped: false };
        this.hits.push(hit);
      },
      stop(time?: number) {
        if (!hit) throw new Error("not started");
        if (time === undefined) hit.stopped = true;
        else hit.stopAt = time;
      },
    };
  }
  createOscillator() {
    return { ...this.source("kick"), type: "", frequency: this.param() };
  }
  createBufferSource() {
    return { ...this.source("noise"), buffer: null };
  }
  createBuffer(_channels: number, length: number) {
    const data = new Float32Array(length);
    return { getChannelData: () => data };
  }
  createBiquadFilter() {
    return { type: "", connect: () => undefined, frequency: this.param((v) => (this.lastCutoff = v)) };
  }
  createGain() {
    return { connect: () => undefined, gain: this.param() };
  }
  resume() {
    this.resumed += 1;
    return Promise.resolve();
  }
  close() {
    this.closed += 1;
    return Promise.resolve();
  }
}

function record(grooveId: string) {
  const context = new RecordingContext();
  const handle = play_groove_preview(grooveId, () => context as unknown as AudioContext);
  return { context, handle };
}

/** Offset of each first-bar hit from the bar start, in sixteenths, by kind. */
function firstBarSteps(context: RecordingContext, grooveId: string) {
  const step = 60 / GROOVE_PATTERNS[grooveId].bpm / 4;
  const start = 1.04;
  const inBar = context.hits.filter((hit) => hit.time < start + 16 * step - 1e-9);
  const steps = (pick: (hit: Hit) => boolean) =>
    inBar.filter(pick).map((hit) => Math.round(((hit.time - start) / step) * 1000) / 1000);
  return {
    kick: steps((hit) => hit.kind === "kick"),
    snare: steps((hit) => hit.cutoff === 1200),
    hat: steps((hit) => hit.cutoff === 6200),
  };
}

afterEach(() => vi.useRealTimers());

describe("rhythm pictures", () => {
  it("draws kicks over snares and never hats", () => {
    const cells = rhythm_cells(GROOVE_PATTERNS["four-on-floor"]);
    expect(cells.map((hit, step) => (hit === "kick" ? step : -1)).filter((s) => s >= 0)).toEqual([0, 4, 8, 12]);
    expect(cells.filter((hit) => hit !== "kick").every((hit) => hit === "empty")).toBe(true);
    expect(rhythm_cells(GROOVE_PATTERNS.broken)).toEqual(
      ["kick", "empty", "empty", "kick", "empty", "empty", "snare", "empty", "empty", "empty", "kick", "empty", "empty", "snare", "empty", "empty"],
    );
  });
});

describe("groove preview", () => {
  it.each([
    ["straight", 4836],
    ["swung", 5220],
    ["syncopated", 4506],
    ["four-on-floor", 4091],
    ["half-time", 3601],
    ["broken", 3857],
    ["free", 6374],
  ])("%s lasts %i ms and schedules both bars", (grooveId, durationMs) => {
    const { context, handle } = record(grooveId);
    const pattern = GROOVE_PATTERNS[grooveId];
    expect(handle.durationMs).toBe(durationMs);
    expect(context.hits).toHaveLength(2 * (pattern.kick.length + pattern.snare.length + pattern.hat.length));
    expect(context.resumed).toBe(1);
    handle.stop();
  });

  it("delays only the odd steps by the swing", () => {
    const swung = record("swung");
    expect(firstBarSteps(swung.context, "swung")).toEqual({ kick: [0, 7.32, 10], snare: [4, 12], hat: [0, 2, 4, 6, 8, 10, 12, 14] });
    const kickAt7 = swung.context.hits.filter((hit) => hit.kind === "kick")[1];
    expect(kickAt7.time - (1.04 + 7 * (60 / 96 / 4))).toBeCloseTo(0.05, 3);
    const free = record("free");
    expect(firstBarSteps(free.context, "free")).toEqual({ kick: [0, 11.18], snare: [7.18], hat: [3.18, 9.18, 14] });
    swung.handle.stop();
    free.handle.stop();
  });

  it("shapes kicks and noise bursts with their own lengths", () => {
    const { context, handle } = record("straight");
    for (const hit of context.hits) {
      const length = hit.kind === "kick" ? 0.2 : hit.cutoff === 1200 ? 0.11 : 0.035;
      expect(hit.stopAt - hit.time).toBeCloseTo(length, 9);
    }
    handle.stop();
  });

  it("closes the context after the preview, or at once on stop", () => {
    vi.useFakeTimers();
    const ended = record("straight");
    vi.advanceTimersByTime(4835);
    expect(ended.context.closed).toBe(0);
    vi.advanceTimersByTime(1);
    expect(ended.context.closed).toBe(1);

    const stopped = record("free");
    stopped.handle.stop();
    expect(stopped.context.closed).toBe(1);
    expect(stopped.context.hits.every((hit) => hit.stopped)).toBe(true);
    vi.advanceTimersByTime(10_000);
    expect(stopped.context.closed).toBe(1);
  });

  it("throws when the web view has no audio context", () => {
    // jsdom offers no AudioContext, like a web view without Web Audio.
    expect(() => play_groove_preview("straight")).toThrow("Web Audio is unavailable");
  });
});
