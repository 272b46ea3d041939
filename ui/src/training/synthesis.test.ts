import { describe, expect, it } from "vitest";
import { EAR_TRAINING_COURSE_SKILLS, build_ear_training_round, build_ear_training_session } from "./exercises";
import {
  EAR_TRAINING_SOUND_SAMPLES,
  comb_reverb,
  compress,
  drive_distortion,
  echo,
  pass_filter,
  peaking_filter,
  render_ear_training_round,
  rms,
  synthesize_ear_training_source,
} from "./synthesis";

/** Byte equality: deep equality of long sample arrays is slow. */
const bytes = (samples: Float32Array) => Buffer.from(samples.buffer, samples.byteOffset, samples.byteLength);
const same = (x: Float32Array, y: Float32Array) => bytes(x).equals(bytes(y));

const peak = (samples: Float32Array) => samples.reduce((max, value) => Math.max(max, Math.abs(value)), 0);

function sine(frequencyHz: number, amplitude = 0.5): Float32Array {
  const out = new Float32Array(EAR_TRAINING_SOUND_SAMPLES);
  for (let i = 0; i < out.length; i += 1) out[i] = amplitude * Math.sin((2 * Math.PI * frequencyHz * i) / 48000);
  return out;
}

/** The RMS of the last half, where a filter has settled. */
const settledRms = (samples: Float32Array) => rms(samples.subarray(samples.length / 2));
const db = (ratio: number) => 20 * Math.log10(ratio);

function impulse(): Float32Array {
  const out = new Float32Array(EAR_TRAINING_SOUND_SAMPLES);
  out[0] = 1;
  return out;
}

describe("test sound", () => {
  it("is 1.2 s of mono 48 kHz with peak 0.42, fading in and out, the same for the same seed", () => {
    const sound = synthesize_ear_training_source(7920);
    expect(sound).toBeInstanceOf(Float32Array);
    expect(sound).toHaveLength(57600);
    expect(peak(sound)).toBeCloseTo(0.42, 6);
    expect(sound[0]).toBe(0);
    expect(peak(sound.subarray(0, 48))).toBeLessThan(0.42 * 0.05);
    expect(Math.abs(sound[57599])).toBeLessThan(0.01);
    expect(same(synthesize_ear_training_source(7920), sound)).toBe(true);
    expect(same(synthesize_ear_training_source(7921), sound)).toBe(false);
    expect(same(synthesize_ear_training_source(0), synthesize_ear_training_source(1))).toBe(true);
  });

  it("renders the same samples for the same plan", () => {
    const first = build_ear_training_session("precise", 314, "dynamics-effects").rounds.map(render_ear_training_round);
    const again = build_ear_training_session("precise", 314, "dynamics-effects").rounds.map(render_ear_training_round);
    expect(again.map((pair) => [pair.a.pan, pair.b.pan])).toEqual(first.map((pair) => [pair.a.pan, pair.b.pan]));
    again.forEach((pair, index) => {
      expect(same(pair.a.samples, first[index].a.samples)).toBe(true);
      expect(same(pair.b.samples, first[index].b.samples)).toBe(true);
    });
  });
});

describe("processing stages", () => {
  it.each([
    [1000, 6],
    [250, -7],
    [6000, 3],
  ])("a peaking filter at %s Hz changes a sine there by %s dB", (hz, gain) => {
    const input = sine(hz);
    expect(db(settledRms(peaking_filter(input, hz, gain)) / settledRms(input))).toBeCloseTo(gain, 1);
    // Two octaves below, the change is much smaller.
    expect(Math.abs(db(settledRms(peaking_filter(sine(hz / 4), hz, gain)) / settledRms(sine(hz / 4))))).toBeLessThan(Math.abs(gain) / 2);
  });

  it.each(["low-pass", "high-pass"] as const)("a %s filter is 3 dB down at its cutoff and passes its own band", (type) => {
    const cut = sine(1000);
    expect(db(settledRms(pass_filter(cut, type, 1000)) / settledRms(cut))).toBeCloseTo(-3.01, 1);
    const passed = type === "low-pass" ? sine(100) : sine(10000);
    const stopped = type === "low-pass" ? sine(10000) : sine(100);
    expect(db(settledRms(pass_filter(passed, type, 1000)) / settledRms(passed))).toBeGreaterThan(-0.1);
    expect(db(settledRms(pass_filter(stopped, type, 1000)) / settledRms(stopped))).toBeLessThan(-30);
  });

  it("compresses a steady level above the threshold by the ratio", () => {
    const steady = new Float32Array(48000).fill(0.5);
    const out = compress(steady, -20, 4, 0.006, 0.18);
    const expected = 0.5 * Math.pow(10, -(db(0.5) + 20) * 0.75 / 20);
    expect(out[47999]).toBeCloseTo(expected, 5);
    // Below the threshold nothing changes.
    const quiet = new Float32Array(4800).fill(0.05);
    expect(compress(quiet, -20, 8, 0.006, 0.18)).toEqual(quiet);
  });

  it("lets a slow attack pass more of an onset than a fast one", () => {
    const step = new Float32Array(4800).fill(0.8);
    const fast = compress(step, -20, 6, 0.002, 0.18);
    const slow = compress(step, -20, 6, 0.05, 0.18);
    expect(rms(slow.subarray(0, 480))).toBeGreaterThan(rms(fast.subarray(0, 480)) * 1.5);
  });

  it("echoes an impulse twice and keeps the length", () => {
    const out = echo(impulse(), 0.1);
    expect(out).toHaveLength(57600);
    expect([out[0], out[4800], out[9600]]).toEqual([Math.fround(0.74), 0.5, Math.fround(0.24)]);
    expect(peak(out.subarray(1, 4800))).toBe(0);
    expect(peak(out.subarray(9601))).toBe(0);
  });

  it("reverberates an impulse with combs that fall by 60 dB over the decay time", () => {
    const decay = 0.5;
    const out = comb_reverb(impulse(), decay);
    expect(out[0]).toBeCloseTo(1, 6);
    // The first comb (1426 samples) rings alone at its first repeat: 0.32 × g / 4.
    const g = Math.pow(10, (-3 * 0.0297) / decay);
    expect(out[1426]).toBeCloseTo((0.32 * g) / 4, 6);
    const early = peak(out.subarray(1000, 4800));
    const late = peak(out.subarray(Math.round(decay * 48000) + 1000, Math.round(decay * 48000) + 4800));
    expect(db(late / early)).toBeLessThan(-45);
  });

  it("saturates with tanh, normalised to the drive", () => {
    const input = Float32Array.from([1, -1, 0.1, 0]);
    expect(Array.from(drive_distortion(input, 6)).map((v) => Number(v.toFixed(5)))).toEqual([1, -1, Number((Math.tanh(0.6) / Math.tanh(6)).toFixed(5)), 0]);
    expect(drive_distortion(Float32Array.from([0.5]), 0.5)[0]).toBeCloseTo(Math.tanh(0.25) / Math.tanh(1), 6);
  });
});

describe("rendered pairs", () => {
  // Every skill but gain (louder or quieter on purpose) and pan (the same samples, placed elsewhere).
  const skills = [...EAR_TRAINING_COURSE_SKILLS.fundamentals, ...EAR_TRAINING_COURSE_SKILLS["dynamics-effects"]].filter(
    (skill) => skill !== "gain" && skill !== "pan",
  );

  it.each([0.2, 0.8])("a gain B differs from A by exactly the level's step (draw %s)", (draw) => {
    for (const difficulty of ["starter", "standard", "precise"] as const) {
      const round = build_ear_training_round({ sessionSeed: 9, difficulty, roundNumber: 1, skill: "gain" }, () => draw);
      const pair = render_ear_training_round(round);
      expect(db(rms(pair.b.samples) / rms(pair.a.samples))).toBeCloseTo(round.gainDb ?? Number.NaN, 4);
      expect([pair.a.pan, pair.b.pan]).toEqual([0, 0]);
    }
  });

  it.each(skills)("a %s B is changed but has A's RMS", (skill) => {
    for (const draw of [0.2, 0.8]) {
      const round = build_ear_training_round({ sessionSeed: 9, difficulty: "standard", roundNumber: 2, skill }, () => draw);
      const pair = render_ear_training_round(round);
      expect(pair.sampleRate).toBe(48000);
      expect(pair.b.samples).toHaveLength(57600);
      expect(rms(pair.b.samples) / rms(pair.a.samples)).toBeCloseTo(1, 5);
      expect(same(pair.b.samples, pair.a.samples)).toBe(false);
    }
  });

  it("places a pan B where the round says, with A's samples", () => {
    const round = build_ear_training_round({ sessionSeed: 9, difficulty: "precise", roundNumber: 1, skill: "pan" }, () => 0.1);
    const pair = render_ear_training_round(round);
    expect(pair.b.pan).toBe(-0.75);
    expect(pair.a.pan).toBe(0);
    expect(same(pair.b.samples, pair.a.samples)).toBe(true);
  });
});
