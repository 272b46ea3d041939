// Equal-tempered note frequencies and wavelengths.

export const NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"] as const;
export type NoteName = (typeof NOTE_NAMES)[number];

export const MIN_OCTAVE = -1;
export const MAX_OCTAVE = 9;
export const MIN_A4_HZ = 400;
export const MAX_A4_HZ = 480;
export const MIN_SOUND_SPEED = 250;
export const MAX_SOUND_SPEED = 400;

export function note_frequency(note: NoteName, octave: number, a4Hz: number): number | null {
  const index = NOTE_NAMES.indexOf(note);
  if (index < 0 || !Number.isInteger(octave) || octave < MIN_OCTAVE || octave > MAX_OCTAVE) return null;
  if (!Number.isFinite(a4Hz) || a4Hz < MIN_A4_HZ || a4Hz > MAX_A4_HZ) return null;
  const midi = (octave + 1) * 12 + index;
  return a4Hz * 2 ** ((midi - 69) / 12);
}

export interface OctaveFrequency {
  note: NoteName;
  octave: number;
  frequencyHz: number;
}

/** The octave below, the octave itself and the octave above, where each has a frequency. */
export function neighbouring_octaves(note: NoteName, octave: number, a4Hz: number): OctaveFrequency[] {
  const entries: OctaveFrequency[] = [];
  for (const candidate of [octave - 1, octave, octave + 1]) {
    const frequencyHz = note_frequency(note, candidate, a4Hz);
    if (frequencyHz !== null) entries.push({ note, octave: candidate, frequencyHz });
  }
  return entries;
}

export function wavelength_m(frequencyHz: number | null, speedMetresPerSecond: number): number | null {
  if (frequencyHz === null || !Number.isFinite(frequencyHz) || frequencyHz <= 0) return null;
  if (!Number.isFinite(speedMetresPerSecond) || speedMetresPerSecond < MIN_SOUND_SPEED || speedMetresPerSecond > MAX_SOUND_SPEED) {
    return null;
  }
  return speedMetresPerSecond / frequencyHz;
}

/** Fraction digits of a frequency: two below 1 kHz, one from there. */
export function frequency_digits(frequencyHz: number): number {
  return frequencyHz < 1000 ? 2 : 1;
}

export function wavelength_digits(metres: number): number {
  return metres < 0.1 ? 3 : 2;
}
