// Tempo-synced delay times and reverb starting points.

export type DelayDivision = "1/1" | "1/2" | "1/4" | "1/8" | "1/16" | "1/32";
export type DelayVariant = "straight" | "dotted" | "triplet";
export type ReverbSize = "short" | "medium" | "long";

export const DELAY_DIVISIONS: readonly { division: DelayDivision; factor: number }[] = [
  { division: "1/1", factor: 4 },
  { division: "1/2", factor: 2 },
  { division: "1/4", factor: 1 },
  { division: "1/8", factor: 0.5 },
  { division: "1/16", factor: 0.25 },
  { division: "1/32", factor: 0.125 },
];

export const DELAY_VARIANTS: readonly { variant: DelayVariant; factor: number }[] = [
  { variant: "straight", factor: 1 },
  { variant: "dotted", factor: 1.5 },
  { variant: "triplet", factor: 2 / 3 },
];

/** Pre-delay and decay as fractions of a quarter note. */
export const REVERB_SIZES: readonly { size: ReverbSize; preDelay: number; decay: number }[] = [
  { size: "short", preDelay: 1 / 16, decay: 1 },
  { size: "medium", preDelay: 1 / 8, decay: 2 },
  { size: "long", preDelay: 1 / 4, decay: 4 },
];

export const MIN_TEMPO = 20;
export const MAX_TEMPO = 400;

export function is_valid_tempo(bpm: number | null | undefined): bpm is number {
  return typeof bpm === "number" && Number.isFinite(bpm) && bpm >= MIN_TEMPO && bpm <= MAX_TEMPO;
}

/** A tempo field's text read as a tempo: null when blank or out of range. */
export function parse_tempo_text(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number(text);
  return is_valid_tempo(value) ? value : null;
}

function quarter_ms(bpm: number): number {
  return 60000 / bpm;
}

export interface DelayTableRow {
  division: DelayDivision;
  valuesMs: Record<DelayVariant, number>;
}

export function delay_time_table(bpm: number): DelayTableRow[] {
  if (!is_valid_tempo(bpm)) return [];
  const quarter = quarter_ms(bpm);
  return DELAY_DIVISIONS.map(({ division, factor }) => ({
    division,
    valuesMs: {
      straight: quarter * factor,
      dotted: quarter * factor * 1.5,
      triplet: (quarter * factor * 2) / 3,
    },
  }));
}

export interface ReverbStartingPoint {
  size: ReverbSize;
  preDelayMs: number;
  decayMs: number;
}

export function reverb_starting_points(bpm: number): ReverbStartingPoint[] {
  if (!is_valid_tempo(bpm)) return [];
  const quarter = quarter_ms(bpm);
  return REVERB_SIZES.map(({ size, preDelay, decay }) => ({ size, preDelayMs: quarter * preDelay, decayMs: quarter * decay }));
}
