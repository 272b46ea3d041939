// Playback of a rendered round through the web view's Web Audio: one new audio context per play, and per
// voice only a buffer source, a stereo panner and a gain. The context is created and resumed in the same
// call that the click or key handler makes, so a browser that needs a user gesture lets it run, and voices
// are scheduled without waiting for the context to report "running".

import type { EarTrainingRound } from "./exercises";
import { EAR_TRAINING_SAMPLE_RATE, EAR_TRAINING_SOUND_SECONDS, render_ear_training_round } from "./synthesis";

export type EarTrainingTarget = "a" | "b" | "pair";

export interface EarTrainingPlayback {
  /** How long the playback lasts, its tail included. */
  durationMs: number;
  /** Ends the playback at once; calling it again does nothing. */
  stop: () => void;
}

export const EAR_TRAINING_MIN_LEVEL = 0.06;
export const EAR_TRAINING_MAX_LEVEL = 0.24;
export const EAR_TRAINING_DEFAULT_LEVEL = 0.14;

const LEAD_SECONDS = 0.04;
const GAP_SECONDS = 0.18;
const TAIL_SECONDS = 0.12;

export const WEB_AUDIO_UNAVAILABLE = "Web Audio is unavailable.";

/** The output level clamped to its range; a level that is not a finite number plays at the minimum. */
export function clamp_ear_training_level(level: number): number {
  if (!Number.isFinite(level)) {
    return EAR_TRAINING_MIN_LEVEL;
  }
  return Math.min(EAR_TRAINING_MAX_LEVEL, Math.max(EAR_TRAINING_MIN_LEVEL, level));
}

/** The playback length in ms of a target: 1320 for one voice, 2700 for the pair. */
export function ear_training_playback_ms(target: EarTrainingTarget): number {
  const seconds = target === "pair" ? 2 * EAR_TRAINING_SOUND_SECONDS + GAP_SECONDS : EAR_TRAINING_SOUND_SECONDS;
  return Math.ceil((seconds + TAIL_SECONDS) * 1000);
}

type AudioContextConstructor = new () => AudioContext;

function audio_context_constructor(): AudioContextConstructor | null {
  const scope = globalThis as { AudioContext?: AudioContextConstructor; webkitAudioContext?: AudioContextConstructor };
  return scope.AudioContext ?? scope.webkitAudioContext ?? null;
}

/** Calls an operation that answers a promise, dropping both a thrown error and a rejection. */
function settle(operation: () => Promise<void> | undefined): void {
  try {
    operation()?.catch(() => undefined);
  } catch {
    // The context is already closed or was never usable; the playback ends either way.
  }
}

/**
 * Plays A, B, or A then B after a 0.18 s gap, starting 0.04 s after the context's current time.
 * Fails with "Web Audio is unavailable." when the web view has no audio context.
 */
export function play_ear_training_round(
  round: EarTrainingRound,
  target: EarTrainingTarget,
  outputLevel: number,
): EarTrainingPlayback {
  // Looked up at every play, so a context class installed after start-up (or taken away) is honoured.
  const Context = audio_context_constructor();
  if (!Context) {
    throw new Error(WEB_AUDIO_UNAVAILABLE);
  }
  const context = new Context();
  const voices: AudioBufferSourceNode[] = [];
  let timer: ReturnType<typeof setTimeout> | null = null;
  let ended = false;
  const close = () => {
    if (ended) return;
    ended = true;
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    for (const voice of voices) {
      try {
        voice.stop();
      } catch {
        // A voice that has already ended cannot be stopped again.
      }
    }
    settle(() => context.close());
  };
  // Asked at once, inside the user's gesture, before the rendering; its answer is not awaited.
  settle(() => context.resume());
  try {
    const pair = render_ear_training_round(round);
    const level = clamp_ear_training_level(outputLevel);
    const start = context.currentTime + LEAD_SECONDS;
    const schedule = (samples: Float32Array, pan: number, at: number) => {
      const buffer = context.createBuffer(1, samples.length, EAR_TRAINING_SAMPLE_RATE);
      buffer.getChannelData(0).set(samples);
      const source = context.createBufferSource();
      source.buffer = buffer;
      const panner = context.createStereoPanner();
      panner.pan.value = Math.min(1, Math.max(-1, Number.isFinite(pan) ? pan : 0));
      const gain = context.createGain();
      gain.gain.value = level;
      source.connect(panner);
      panner.connect(gain);
      gain.connect(context.destination);
      source.start(at);
      source.stop(at + EAR_TRAINING_SOUND_SECONDS);
      voices.push(source);
    };
    if (target === "a" || target === "pair") {
      schedule(pair.a.samples, pair.a.pan, start);
    }
    if (target === "b") {
      schedule(pair.b.samples, pair.b.pan, start);
    }
    if (target === "pair") {
      schedule(pair.b.samples, pair.b.pan, start + EAR_TRAINING_SOUND_SECONDS + GAP_SECONDS);
    }
  } catch (error) {
    close();
    throw error;
  }
  const durationMs = ear_training_playback_ms(target);
  timer = setTimeout(close, durationMs);
  return { durationMs, stop: close };
}
