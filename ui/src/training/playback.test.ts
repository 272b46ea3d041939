import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { make_onboarding_pan_round, build_ear_training_round } from "./exercises";
import { clamp_ear_training_level, play_ear_training_round } from "./playback";
import { render_ear_training_round } from "./synthesis";

// A recording stand-in for the browser's audio context: jsdom has none. The real one runs in the browser
// journeys, which render a played round through an offline context.
interface Voice {
  channel: Float32Array;
  sampleRate: number;
  pan: number;
  gain: number;
  startAt: number | null;
  stopAt: number | null;
  stopCalls: number;
}

let log: string[];
let contexts: RecordingContext[];

class RecordingContext {
  currentTime = 3;
  destination = { kind: "destination" };
  voices: Voice[] = [];
  closed = false;
  resumed = false;
  constructor() {
    contexts.push(this);
    log.push("create");
  }
  resume() {
    this.resumed = true;
    log.push("resume");
    return new Promise<void>(() => undefined);
  }
  close() {
    this.closed = true;
    log.push("close");
    return Promise.resolve();
  }
  createBuffer(channels: number, length: number, sampleRate: number) {
    expect(channels).toBe(1);
    const channel = new Float32Array(length);
    return { sampleRate, getChannelData: () => channel };
  }
  createBufferSource() {
    const voice: Voice = { channel: new Float32Array(), sampleRate: 0, pan: Number.NaN, gain: Number.NaN, startAt: null, stopAt: null, stopCalls: 0 };
    this.voices.push(voice);
    return {
      set buffer(buffer: { sampleRate: number; getChannelData: () => Float32Array }) {
        voice.channel = buffer.getChannelData();
        voice.sampleRate = buffer.sampleRate;
      },
      connect(panner: { voiceOf?: Voice }) {
        panner.voiceOf = voice;
      },
      start(at: number) {
        voice.startAt = at;
        log.push("start");
      },
      stop(at?: number) {
        if (at === undefined) {
          voice.stopCalls += 1;
          throw new Error("InvalidStateError");
        }
        voice.stopAt = at;
      },
    };
  }
  createStereoPanner() {
    const panner = {
      voiceOf: undefined as Voice | undefined,
      pan: {
        set value(v: number) {
          if (panner.voiceOf) panner.voiceOf.pan = v;
          else pending = v;
        },
      },
      connect(gain: { voiceOf?: Voice }) {
        if (panner.voiceOf) panner.voiceOf.pan = pending ?? panner.voiceOf.pan;
        gain.voiceOf = panner.voiceOf;
      },
    };
    let pending: number | undefined;
    return panner;
  }
  createGain() {
    const node = {
      voiceOf: undefined as Voice | undefined,
      level: Number.NaN,
      gain: { set value(v: number) { node.level = v; } },
      connect: (destination: unknown) => {
        expect(destination).toBe(this.destination);
        if (node.voiceOf) node.voiceOf.gain = node.level;
      },
    };
    return node;
  }
}

const scope = globalThis as { AudioContext?: unknown };

beforeEach(() => {
  log = [];
  contexts = [];
  vi.useFakeTimers();
  scope.AudioContext = RecordingContext;
});

afterEach(() => {
  vi.useRealTimers();
  delete scope.AudioContext;
});

describe("playing a round", () => {
  it("plays A at +0.04 s and B at +1.42 s for the pair, then closes the context after 2,700 ms", () => {
    const round = make_onboarding_pan_round();
    const playback = play_ear_training_round(round, "pair", 0.1);
    expect(playback.durationMs).toBe(2700);
    const [context] = contexts;
    // The context is created and resumed in the call itself, before any voice is scheduled.
    expect(log.slice(0, 2)).toEqual(["create", "resume"]);
    const [a, b] = context.voices;
    const rendered = render_ear_training_round(round);
    expect(a).toMatchObject({ startAt: 3.04, pan: 0, gain: 0.1, sampleRate: 48000 });
    expect(a.stopAt).toBeCloseTo(4.24, 9);
    expect(b.startAt).toBeCloseTo(3 + 0.04 + 1.2 + 0.18, 9);
    expect(b.stopAt).toBeCloseTo(5.62, 9);
    expect(b).toMatchObject({ pan: 1, gain: 0.1 });
    expect(Buffer.from(a.channel.buffer).equals(Buffer.from(rendered.a.samples.buffer))).toBe(true);
    expect(Buffer.from(b.channel.buffer).equals(Buffer.from(rendered.b.samples.buffer))).toBe(true);
    vi.advanceTimersByTime(2699);
    expect(context.closed).toBe(false);
    vi.advanceTimersByTime(1);
    expect(context.closed).toBe(true);
  });

  it.each(["a", "b"] as const)("plays only %s for 1,320 ms", (target) => {
    const round = build_ear_training_round({ sessionSeed: 3, difficulty: "starter", roundNumber: 1, skill: "pan" }, () => 0);
    const playback = play_ear_training_round(round, target, 0.14);
    expect(playback.durationMs).toBe(1320);
    const voices = contexts[0].voices;
    expect(voices).toHaveLength(1);
    expect(voices[0]).toMatchObject({ startAt: 3.04, pan: target === "a" ? 0 : -1 });
    vi.advanceTimersByTime(1320);
    expect(contexts[0].closed).toBe(true);
  });

  it.each([
    [0.14, 0.14],
    [0.5, 0.24],
    [0.01, 0.06],
    [Number.NaN, 0.06],
    [Number.POSITIVE_INFINITY, 0.06],
  ])("clamps the output level %s to %s", (level, expected) => {
    expect(clamp_ear_training_level(level)).toBe(expected);
    play_ear_training_round(make_onboarding_pan_round(), "a", level);
    expect(contexts[0].voices[0].gain).toBe(expected);
  });

  it("stops every voice and closes at once, ignoring voices that already ended", () => {
    const playback = play_ear_training_round(make_onboarding_pan_round(), "pair", 0.06);
    playback.stop();
    const [context] = contexts;
    expect(context.closed).toBe(true);
    expect(context.voices.map((voice) => voice.stopCalls)).toEqual([1, 1]);
    playback.stop();
    vi.advanceTimersByTime(5000);
    expect(log.filter((entry) => entry === "close")).toHaveLength(1);
  });

  it("fails without Web Audio, and looks the context up again at every play", () => {
    delete scope.AudioContext;
    expect(() => play_ear_training_round(make_onboarding_pan_round(), "a", 0.1)).toThrow("Web Audio is unavailable.");
    scope.AudioContext = RecordingContext;
    play_ear_training_round(make_onboarding_pan_round(), "a", 0.1);
    play_ear_training_round(make_onboarding_pan_round(), "b", 0.1);
    expect(contexts).toHaveLength(2);
  });
});
