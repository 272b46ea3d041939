import { translate } from "../i18n/translate";
import type { AppLanguage } from "../types/records";

// Tap tempo: the tempo of a run of taps from the mean of the last intervals between them.

export type IgnoredTapReason = "too-soon" | "stale-interval";

export interface TapTempoState {
  /** Taps in the current tempo window, the first included. */
  tapCount: number;
  intervalCount: number;
  /** The kept intervals between accepted taps, oldest first, in milliseconds. */
  intervalsMs: readonly number[];
  lastTapAtMs: number | null;
  averageIntervalMs: number | null;
  bpm: number | null;
  roundedBpm: number | null;
  ignoredTapReason: IgnoredTapReason | null;
}

export interface TapTempoOptions {
  minIntervalMs: number;
  maxIntervalMs: number;
  maxIntervals: number;
}

export const TAP_TEMPO_OPTIONS: Readonly<TapTempoOptions> = Object.freeze({
  minIntervalMs: 180,
  maxIntervalMs: 2500,
  maxIntervals: 12,
});

export const initial_tap_tempo_state: TapTempoState = Object.freeze({
  tapCount: 0,
  intervalCount: 0,
  intervalsMs: Object.freeze([]) as readonly number[],
  lastTapAtMs: null,
  averageIntervalMs: null,
  bpm: null,
  roundedBpm: null,
  ignoredTapReason: null,
});

function with_intervals(
  intervalsMs: readonly number[],
  tapCount: number,
  lastTapAtMs: number,
  ignoredTapReason: IgnoredTapReason | null,
): TapTempoState {
  const count = intervalsMs.length;
  const average = count > 0 ? intervalsMs.reduce((sum, value) => sum + value, 0) / count : null;
  const bpm = average !== null && average > 0 ? 60000 / average : null;
  return {
    tapCount,
    intervalCount: count,
    intervalsMs,
    lastTapAtMs,
    averageIntervalMs: average,
    bpm,
    roundedBpm: bpm === null ? null : Math.floor(bpm + 0.5),
    ignoredTapReason,
  };
}

/** The state after a tap at `timeMs` (monotonic clock). */
export function tap_tempo_step(
  state: TapTempoState,
  timeMs: number,
  options: TapTempoOptions = TAP_TEMPO_OPTIONS,
): TapTempoState {
  if (!Number.isFinite(timeMs)) {
    return { ...state, ignoredTapReason: null };
  }
  if (state.lastTapAtMs === null || timeMs < state.lastTapAtMs) {
    return with_intervals([], 1, timeMs, null);
  }
  const interval = timeMs - state.lastTapAtMs;
  if (interval < options.minIntervalMs) {
    return { ...state, ignoredTapReason: "too-soon" };
  }
  if (interval > options.maxIntervalMs) {
    return with_intervals([], 1, timeMs, "stale-interval");
  }
  const kept = [...state.intervalsMs, interval].slice(-Math.max(1, options.maxIntervals));
  return with_intervals(kept, state.tapCount + 1, timeMs, null);
}

/** The status line of the tap pad. */
export function tap_tempo_status_text(language: AppLanguage | string, state: TapTempoState): string {
  if (state.ignoredTapReason === "too-soon") return translate(language, "bpm.statusIgnoredDouble");
  if (state.ignoredTapReason === "stale-interval") return translate(language, "bpm.statusNewWindow");
  if (state.tapCount === 0) return translate(language, "bpm.statusReady");
  if (state.bpm === null) return translate(language, "bpm.statusSecondTap");
  return `${state.bpm.toFixed(1)} BPM`;
}
