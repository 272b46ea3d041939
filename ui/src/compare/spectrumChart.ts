// Geometry of the spectrum chart and the band verdicts: the level axis from both files' bins, positions of
// frequencies and levels on the fixed 720x292 drawing, the curve paths and the side a band leans to.

import type { FileSpectrum, SpectrumBandDifference } from "../types/records";

export const SpectrumChartGeometry = Object.freeze({
  width: 720,
  height: 292,
  paddingLeft: 48,
  paddingRight: 16,
  paddingTop: 18,
  paddingBottom: 34,
  minimumFrequencyHz: 20,
  maximumFrequencyHz: 20000,
});

export const FREQUENCY_TICKS = Object.freeze([20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]);

export interface SpectrumScale {
  minimumDb: number;
  maximumDb: number;
}

const G = SpectrumChartGeometry;

export function spectrum_scale(a: FileSpectrum, b: FileSpectrum): SpectrumScale {
  const levels = [...a.bins, ...b.bins].map((bin) => bin.relativeDb).filter((db) => Number.isFinite(db));
  if (levels.length === 0) return { minimumDb: -48, maximumDb: 12 };
  let minimumDb = Math.max(-72, Math.floor(Math.min(...levels) / 6) * 6);
  let maximumDb = Math.min(30, Math.ceil(Math.max(...levels) / 6) * 6);
  if (maximumDb - minimumDb < 24) {
    const centre = (minimumDb + maximumDb) / 2;
    minimumDb = Math.max(-72, Math.floor((centre - 12) / 6) * 6);
    maximumDb = Math.min(30, Math.ceil((centre + 12) / 6) * 6);
  }
  // "+ 0" turns a ceiling of -0 into 0.
  return { minimumDb: minimumDb + 0, maximumDb: maximumDb + 0 };
}

function unit(t: number): number {
  return Math.min(Math.max(t, 0), 1);
}

export function frequency_to_x(frequencyHz: number): number {
  const low = Math.log(G.minimumFrequencyHz);
  const t = unit((Math.log(Math.max(frequencyHz, G.minimumFrequencyHz)) - low) / (Math.log(G.maximumFrequencyHz) - low));
  return G.paddingLeft + t * (G.width - G.paddingLeft - G.paddingRight);
}

export function level_to_y(levelDb: number, scale: SpectrumScale): number {
  const t = unit((levelDb - scale.minimumDb) / (scale.maximumDb - scale.minimumDb));
  return G.height - G.paddingBottom - t * (G.height - G.paddingTop - G.paddingBottom);
}

function one_decimal(value: number): string {
  const rounded = Math.round(value * 10) / 10;
  return String(Object.is(rounded, -0) ? 0 : rounded);
}

/** The SVG path of one file's bins ("M48,120.5 L52.3,118 ..."), empty without bins or without an axis span. */
export function spectrum_path(spectrum: FileSpectrum, scale: SpectrumScale): string {
  if (spectrum.bins.length === 0 || !(scale.maximumDb > scale.minimumDb)) return "";
  return spectrum.bins
    .map((bin, index) => `${index === 0 ? "M" : "L"}${one_decimal(frequency_to_x(bin.frequencyHz))},${one_decimal(level_to_y(bin.relativeDb, scale))}`)
    .join(" ");
}

/** The five grid levels from the top of the axis down. */
export function grid_levels(scale: SpectrumScale): number[] {
  return [0, 1, 2, 3, 4].map((i) => scale.maximumDb - ((scale.maximumDb - scale.minimumDb) * i) / 4);
}

export type BandSide = "a" | "b" | "similar" | "unavailable";

/** Differences below this are similar energy (the hint writes it rounded, as 0.8 dB). */
export const BAND_SIMILAR_DB = 0.75;

export function band_side(band: SpectrumBandDifference): BandSide {
  const difference = band.differenceDb;
  if (difference === null || !Number.isFinite(difference)) return "unavailable";
  if (Math.abs(difference) < BAND_SIMILAR_DB) return "similar";
  return difference > 0 ? "a" : "b";
}

/** The difference bar's width in percent of its track: up to half the track at 12 dB and more. */
export function band_bar_percent(band: SpectrumBandDifference): number {
  const side = band_side(band);
  if (side !== "a" && side !== "b") return 0;
  return Math.min(Math.abs(band.differenceDb as number) / 12, 1) * 50;
}
