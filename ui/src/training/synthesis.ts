// The Ear Lab's sounds, computed offline: a seeded test sound A and, per skill, its processed copy B.
// Every stage reads and writes 32-bit float samples and computes in double precision. B is matched to
// A's RMS for every skill but gain, so that loudness is never the clue.

import type { EarTrainingRound } from "./exercises";
import { create_seeded_random } from "./random";

export const EAR_TRAINING_SAMPLE_RATE = 48000;
export const EAR_TRAINING_SOUND_SECONDS = 1.2;
export const EAR_TRAINING_SOUND_SAMPLES = Math.round(EAR_TRAINING_SAMPLE_RATE * EAR_TRAINING_SOUND_SECONDS);
export const EAR_TRAINING_SOURCE_PEAK = 0.42;

export interface EarTrainingVoice {
  samples: Float32Array;
  /** Stereo position from −1 (left) to 1 (right). */
  pan: number;
}

export interface EarTrainingRenderedPair {
  sampleRate: number;
  a: EarTrainingVoice;
  b: EarTrainingVoice;
}

const TWO_PI = 2 * Math.PI;

/** The mono test sound of a round seed: four harmonics, pulsed noise and a high tick, peak 0.42. */
export function synthesize_ear_training_source(seed: number): Float32Array {
  const random = create_seeded_random(seed);
  const phase1 = random() * TWO_PI;
  const phase2 = random() * TWO_PI;
  const phase3 = random() * TWO_PI;
  const phase4 = random() * TWO_PI;
  const out = new Float32Array(EAR_TRAINING_SOUND_SAMPLES);
  for (let i = 0; i < out.length; i += 1) {
    const t = i / EAR_TRAINING_SAMPLE_RATE;
    const envelope = Math.max(0, Math.min(1, t / 0.025) * Math.min(1, (EAR_TRAINING_SOUND_SECONDS - t) / 0.06));
    const pulse = Math.exp(-10 * ((t % 0.3) / 0.3));
    const tone =
      0.26 * Math.sin(TWO_PI * 110 * t + phase1) +
      0.17 * Math.sin(TWO_PI * 220 * t + phase2) +
      0.11 * Math.sin(TWO_PI * 330 * t + phase3) +
      0.07 * Math.sin(TWO_PI * 660 * t + phase4);
    const noise = (2 * random() - 1) * (0.035 + 0.08 * pulse);
    const tick = 0.035 * pulse * Math.sin(TWO_PI * 6000 * t + phase4);
    out[i] = (tone + noise + tick) * envelope;
  }
  let peak = 0;
  for (const sample of out) {
    peak = Math.max(peak, Math.abs(sample));
  }
  if (peak > 0) {
    const scale = EAR_TRAINING_SOURCE_PEAK / peak;
    for (let i = 0; i < out.length; i += 1) {
      out[i] = out[i] * scale;
    }
  }
  return out;
}

export function rms(samples: Float32Array): number {
  if (samples.length === 0) {
    return 0;
  }
  let sum = 0;
  for (const sample of samples) {
    sum += sample * sample;
  }
  return Math.sqrt(sum / samples.length);
}

/** `processed` scaled in place to the RMS of `reference`; left as it is when either RMS is 0. */
function level_match(processed: Float32Array, reference: Float32Array): Float32Array {
  const target = rms(reference);
  const current = rms(processed);
  if (target > 0 && current > 0) {
    const scale = target / current;
    for (let i = 0; i < processed.length; i += 1) {
      processed[i] = processed[i] * scale;
    }
  }
  return processed;
}

interface BiquadCoefficients {
  b0: number;
  b1: number;
  b2: number;
  a0: number;
  a1: number;
  a2: number;
}

/** A biquad in direct form I from zero state; the previous outputs are kept in double precision. */
function run_biquad(input: Float32Array, c: BiquadCoefficients): Float32Array {
  const b0 = c.b0 / c.a0;
  const b1 = c.b1 / c.a0;
  const b2 = c.b2 / c.a0;
  const a1 = c.a1 / c.a0;
  const a2 = c.a2 / c.a0;
  const out = new Float32Array(input.length);
  let x1 = 0;
  let x2 = 0;
  let y1 = 0;
  let y2 = 0;
  for (let i = 0; i < input.length; i += 1) {
    const x = input[i];
    const y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    out[i] = y;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
  }
  return out;
}

export function peaking_filter(input: Float32Array, frequencyHz: number, gainDb: number, q = 1): Float32Array {
  const w0 = (TWO_PI * frequencyHz) / EAR_TRAINING_SAMPLE_RATE;
  const cos = Math.cos(w0);
  const amplitude = Math.pow(10, gainDb / 40);
  const alpha = Math.sin(w0) / (2 * q);
  return run_biquad(input, {
    b0: 1 + alpha * amplitude,
    b1: -2 * cos,
    b2: 1 - alpha * amplitude,
    a0: 1 + alpha / amplitude,
    a1: -2 * cos,
    a2: 1 - alpha / amplitude,
  });
}

/** A second-order low-pass or high-pass filter with Q = 1/√2. */
export function pass_filter(input: Float32Array, type: "low-pass" | "high-pass", cutoffHz: number): Float32Array {
  const w0 = (TWO_PI * cutoffHz) / EAR_TRAINING_SAMPLE_RATE;
  const cos = Math.cos(w0);
  const alpha = Math.sin(w0) / (2 * 0.70711);
  const low = type === "low-pass";
  const edge = low ? (1 - cos) / 2 : (1 + cos) / 2;
  return run_biquad(input, {
    b0: edge,
    b1: low ? 1 - cos : -(1 + cos),
    b2: edge,
    a0: 1 + alpha,
    a1: -2 * cos,
    a2: 1 - alpha,
  });
}

function smoothing_coefficient(seconds: number): number {
  return Math.exp(-1 / Math.max(1, seconds * EAR_TRAINING_SAMPLE_RATE));
}

/** A feed-forward peak compressor with separate attack and release smoothing of the level. */
export function compress(
  input: Float32Array,
  thresholdDb: number,
  ratio: number,
  attackSeconds: number,
  releaseSeconds: number,
): Float32Array {
  const attack = smoothing_coefficient(attackSeconds);
  const release = smoothing_coefficient(releaseSeconds);
  const slope = 1 - 1 / Math.max(1, ratio);
  const out = new Float32Array(input.length);
  let envelope = 0;
  for (let i = 0; i < input.length; i += 1) {
    const x = input[i];
    const level = Math.abs(x);
    const coefficient = level > envelope ? attack : release;
    envelope = coefficient * envelope + (1 - coefficient) * level;
    const envelopeDb = 20 * Math.log10(Math.max(envelope, 0.000001));
    const reduction = Math.max(0, envelopeDb - thresholdDb) * slope;
    out[i] = x * Math.pow(10, -reduction / 20);
  }
  return out;
}

/** Soft clipping by tanh, normalised so that a full-scale input stays near full scale. */
export function drive_distortion(input: Float32Array, drive: number): Float32Array {
  const norm = Math.tanh(Math.max(1, drive));
  const out = new Float32Array(input.length);
  for (let i = 0; i < input.length; i += 1) {
    out[i] = Math.tanh(input[i] * drive) / norm;
  }
  return out;
}

/** Two repeats at `delaySeconds` and twice that, cut at the end of the signal. */
export function echo(input: Float32Array, delaySeconds: number): Float32Array {
  const d = Math.max(1, Math.round(delaySeconds * EAR_TRAINING_SAMPLE_RATE));
  const out = new Float32Array(input.length);
  for (let i = 0; i < input.length; i += 1) {
    let y = 0.74 * input[i];
    if (i >= d) y += 0.5 * input[i - d];
    if (i >= 2 * d) y += 0.24 * input[i - 2 * d];
    out[i] = y;
  }
  return out;
}

const COMB_DELAYS_SECONDS = [0.0297, 0.0371, 0.0411, 0.0531];

/** Four parallel feedback combs tuned to fall by 60 dB in `decaySeconds`, mixed 0.68 dry to 0.32 wet. */
export function comb_reverb(input: Float32Array, decaySeconds: number): Float32Array {
  const wet = new Float32Array(input.length);
  const comb = new Float32Array(input.length);
  for (const delay of COMB_DELAYS_SECONDS) {
    const length = Math.max(1, Math.round(delay * EAR_TRAINING_SAMPLE_RATE));
    const feedback = Math.pow(10, (-3 * delay) / decaySeconds);
    for (let i = 0; i < input.length; i += 1) {
      comb[i] = i >= length ? input[i] + feedback * comb[i - length] : input[i];
      wet[i] = wet[i] + comb[i] / COMB_DELAYS_SECONDS.length;
    }
  }
  const out = new Float32Array(input.length);
  for (let i = 0; i < input.length; i += 1) {
    out[i] = 0.68 * input[i] + 0.32 * wet[i];
  }
  return out;
}

function processed_b(round: EarTrainingRound, a: Float32Array): Float32Array {
  switch (round.skill) {
    case "eq":
      return level_match(peaking_filter(a, round.frequencyHz ?? 1000, round.gainDb ?? 0), a);
    case "gain": {
      const factor = Math.pow(10, (round.gainDb ?? 0) / 20);
      return a.map((sample) => sample * factor);
    }
    case "pan":
      return a.slice();
    case "filter":
      return level_match(pass_filter(a, round.filterType ?? "low-pass", round.cutoffHz ?? 1000), a);
    case "compression-ratio":
      return level_match(compress(a, round.thresholdDb ?? -20, round.ratio ?? 1, 0.006, 0.18), a);
    case "compression-attack":
      return level_match(compress(a, -20, 6, round.attackSeconds ?? 0.006, 0.18), a);
    case "compression-release":
      return level_match(compress(a, -20, 6, 0.004, round.releaseSeconds ?? 0.18), a);
    case "distortion":
      return level_match(drive_distortion(a, round.drive ?? 1), a);
    case "delay":
      return level_match(echo(a, round.delaySeconds ?? 0.1), a);
    case "reverb":
      return level_match(comb_reverb(a, round.decaySeconds ?? 1), a);
  }
}

/** A and B of a round; the same round always gives the same samples. */
export function render_ear_training_round(round: EarTrainingRound): EarTrainingRenderedPair {
  const a = synthesize_ear_training_source(round.seed);
  const b = processed_b(round, a);
  return {
    sampleRate: EAR_TRAINING_SAMPLE_RATE,
    a: { samples: a, pan: 0 },
    b: { samples: b, pan: round.skill === "pan" ? (round.pan ?? 0) : 0 },
  };
}
