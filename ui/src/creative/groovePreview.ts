// Rhythm previews of the groove options: two bars of kick, snare and hi-hat synthesised with Web Audio.

export interface GroovePattern {
  bpm: number;
  kick: readonly number[];
  snare: readonly number[];
  hat: readonly number[];
  /** Fraction of a sixteenth by which every odd step is late. */
  swing: number;
}

const EIGHTHS = [0, 2, 4, 6, 8, 10, 12, 14];

export const GROOVE_PATTERNS: Readonly<Record<string, GroovePattern>> = {
  straight: { bpm: 104, kick: [0, 8], snare: [4, 12], hat: EIGHTHS, swing: 0 },
  swung: { bpm: 96, kick: [0, 7, 10], snare: [4, 12], hat: EIGHTHS, swing: 0.32 },
  syncopated: { bpm: 112, kick: [0, 6, 11], snare: [4, 12], hat: [0, 2, 4, 7, 8, 10, 13, 14], swing: 0 },
  "four-on-floor": { bpm: 124, kick: [0, 4, 8, 12], snare: [4, 12], hat: [2, 6, 10, 14], swing: 0 },
  "half-time": { bpm: 142, kick: [0, 6, 11], snare: [8], hat: EIGHTHS, swing: 0 },
  broken: { bpm: 132, kick: [0, 3, 10], snare: [6, 13], hat: [0, 2, 5, 8, 11, 14], swing: 0 },
  free: { bpm: 78, kick: [0, 11], snare: [7], hat: [3, 9, 14], swing: 0.18 },
};

export type RhythmCellHit = "kick" | "snare" | "empty";

/** The 16 cells of a groove's picture: kick wins over snare; hats are not drawn. */
export function rhythm_cells(pattern: GroovePattern): RhythmCellHit[] {
  return Array.from({ length: 16 }, (_, step) =>
    pattern.kick.includes(step) ? "kick" : pattern.snare.includes(step) ? "snare" : "empty",
  );
}

export interface GroovePreviewHandle {
  durationMs: number;
  stop: () => void;
}

/** The audio-context constructor of the web view, or undefined where Web Audio is missing. */
export type AudioContextFactory = () => AudioContext;

function default_audio_context_factory(): AudioContextFactory | undefined {
  const scope = globalThis as unknown as {
    AudioContext?: new () => AudioContext;
    webkitAudioContext?: new () => AudioContext;
  };
  const Ctor = scope.AudioContext ?? scope.webkitAudioContext;
  return Ctor ? () => new Ctor() : undefined;
}

const SILENT = 0.0001;

/** Schedules one high-passed white-noise hit and returns its source. */
export function play_noise_burst(
  context: AudioContext,
  time: number,
  duration: number,
  gain: number,
  cutoff: number,
): AudioBufferSourceNode {
  const length = Math.max(1, Math.ceil(context.sampleRate * duration));
  const buffer = context.createBuffer(1, length, context.sampleRate);
  const samples = buffer.getChannelData(0);
  for (let i = 0; i < length; i += 1) {
    samples[i] = Math.random() * 2 - 1;
  }
  const source = context.createBufferSource();
  source.buffer = buffer;
  const filter = context.createBiquadFilter();
  filter.type = "highpass";
  filter.frequency.setValueAtTime(cutoff, time);
  const amp = context.createGain();
  amp.gain.setValueAtTime(gain, time);
  amp.gain.exponentialRampToValueAtTime(SILENT, time + duration);
  source.connect(filter);
  filter.connect(amp);
  amp.connect(context.destination);
  source.start(time);
  source.stop(time + duration);
  return source;
}

function play_kick(context: AudioContext, time: number): OscillatorNode {
  const osc = context.createOscillator();
  osc.type = "sine";
  osc.frequency.setValueAtTime(125, time);
  osc.frequency.exponentialRampToValueAtTime(46, time + 0.11);
  const amp = context.createGain();
  amp.gain.setValueAtTime(SILENT, time);
  amp.gain.exponentialRampToValueAtTime(0.48, time + 0.006);
  amp.gain.exponentialRampToValueAtTime(SILENT, time + 0.18);
  osc.connect(amp);
  amp.connect(context.destination);
  osc.start(time);
  osc.stop(time + 0.2);
  return osc;
}

/** The preview length of a groove: two bars plus the tail of the last hit, in whole milliseconds. */
export function groove_preview_duration_ms(pattern: GroovePattern): number {
  const bar = (60 / pattern.bpm / 4) * 16;
  return Math.ceil((2 * bar + 0.22) * 1000 - 1e-9);
}

/**
 * Plays two bars of the groove option's pattern in a new audio context; the context closes by itself
 * after the preview, or at once through `stop`.
 */
export function play_groove_preview(
  grooveId: string,
  createContext: AudioContextFactory | undefined = default_audio_context_factory(),
): GroovePreviewHandle {
  if (!createContext) {
    throw new Error("Web Audio is unavailable");
  }
  const pattern = GROOVE_PATTERNS[grooveId];
  if (!pattern) {
    throw new Error(`No rhythm pattern for ${grooveId}`);
  }
  const context = createContext();
  const sources: AudioScheduledSourceNode[] = [];
  let closed = false;
  const close = () => {
    if (closed) return;
    closed = true;
    void context.close().catch(() => undefined);
  };
  try {
    const step = 60 / pattern.bpm / 4;
    const bar = step * 16;
    const start = context.currentTime + 0.04;
    void context.resume().catch(() => undefined);
    const at = (barStart: number, s: number) => barStart + s * step + (s % 2 === 1 ? pattern.swing * step : 0);
    for (let index = 0; index < 2; index += 1) {
      const barStart = start + index * bar;
      for (const s of pattern.kick) sources.push(play_kick(context, at(barStart, s)));
      for (const s of pattern.snare) sources.push(play_noise_burst(context, at(barStart, s), 0.11, 0.2, 1200));
      for (const s of pattern.hat) sources.push(play_noise_burst(context, at(barStart, s), 0.035, 0.08, 6200));
    }
  } catch (error) {
    close();
    throw error;
  }
  const durationMs = groove_preview_duration_ms(pattern);
  const timer = setTimeout(close, durationMs);
  return {
    durationMs,
    stop: () => {
      clearTimeout(timer);
      for (const source of sources) {
        try {
          source.stop();
        } catch {
          // Already ended or never startable: nothing left to stop.
        }
      }
      close();
    },
  };
}
