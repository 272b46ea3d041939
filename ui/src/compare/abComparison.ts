// The measured side of A/B: each slot's values side by side, placed on fixed rails, and four measured
// conclusions. Nothing here says which file sounds better.

import { get_delivery_target, type DeliveryPolicy, type DeliveryTargetProfile } from "../check";
import { fixed_decimal } from "../i18n/format";
import type { AudioFileInfo, PlaybackSlotState } from "../types/records";

export interface ComparisonInput {
  integratedLufs: number | null;
  truePeakDbtp: number | null;
  loudnessRangeLu: number | null;
  rmsDbfs: number | null;
  stereoCorrelation: number | null;
  format: string | null;
  bitDepth: number | null;
  sampleRate: number | null;
  durationSeconds: number | null;
}

export type OverviewRowId = "loudness" | "truePeak" | "dynamics" | "stereo";
export type MeasurementRowId = OverviewRowId | "rms" | "format" | "sampleRate" | "bitDepth" | "duration";

export interface AbComparisonRow<I extends string = MeasurementRowId> {
  id: I;
  a: number | string | null;
  b: number | string | null;
  decimals: number;
  suffix: string;
}

export interface AbOverviewRow extends AbComparisonRow<OverviewRowId> {
  aPercent: number | null;
  bPercent: number | null;
}

export type ConclusionId = "louder" | "moreDynamics" | "moreHeadroom" | "closerProfile";
export type ConclusionWinner = "a" | "b" | "same" | "unavailable";

export interface MasterConclusion {
  id: ConclusionId;
  winner: ConclusionWinner;
}

export function slot_comparison_input(slot: PlaybackSlotState, info: AudioFileInfo | null): ComparisonInput {
  return {
    integratedLufs: slot.integratedLufs,
    truePeakDbtp: slot.truePeakDbtp,
    loudnessRangeLu: slot.loudnessRangeLu,
    rmsDbfs: slot.rmsDbfs,
    stereoCorrelation: slot.stereoCorrelation,
    format: info?.format ?? null,
    bitDepth: info?.bitDepth ?? null,
    sampleRate: info ? info.sampleRate : slot.sampleRate,
    durationSeconds: info ? info.durationSeconds : slot.durationSeconds,
  };
}

function finite(value: number | null | undefined): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** The position of a value on a rail from `minimum` to `maximum`, 0..100, unrounded. */
export function rail_percent(value: number | null, minimum: number, maximum: number): number | null {
  if (!finite(value)) return null;
  return Math.min(Math.max(((value - minimum) / (maximum - minimum)) * 100, 0), 100);
}

const OVERVIEW_RAILS: ReadonlyArray<{
  id: OverviewRowId;
  value: (input: ComparisonInput) => number | null;
  minimum: number;
  maximum: number;
  decimals: number;
  suffix: string;
}> = [
  { id: "loudness", value: (i) => i.integratedLufs, minimum: -30, maximum: -5, decimals: 1, suffix: " LUFS" },
  { id: "truePeak", value: (i) => i.truePeakDbtp, minimum: -6, maximum: 1, decimals: 2, suffix: " dBTP" },
  { id: "dynamics", value: (i) => i.loudnessRangeLu, minimum: 0, maximum: 20, decimals: 1, suffix: " LU" },
  { id: "stereo", value: (i) => i.stereoCorrelation, minimum: -1, maximum: 1, decimals: 2, suffix: "" },
];

export function ab_overview_rows(a: ComparisonInput, b: ComparisonInput): AbOverviewRow[] {
  return OVERVIEW_RAILS.map((rail) => {
    const av = rail.value(a);
    const bv = rail.value(b);
    return {
      id: rail.id,
      a: av,
      b: bv,
      decimals: rail.decimals,
      suffix: rail.suffix,
      aPercent: rail_percent(av, rail.minimum, rail.maximum),
      bPercent: rail_percent(bv, rail.minimum, rail.maximum),
    };
  });
}

export function ab_measurement_rows(a: ComparisonInput, b: ComparisonInput): AbComparisonRow[] {
  const row = (
    id: MeasurementRowId,
    pick: (input: ComparisonInput) => number | string | null,
    decimals: number,
    suffix: string,
  ): AbComparisonRow => ({ id, a: pick(a), b: pick(b), decimals, suffix });
  return [
    row("loudness", (i) => i.integratedLufs, 1, " LUFS"),
    row("truePeak", (i) => i.truePeakDbtp, 2, " dBTP"),
    row("dynamics", (i) => i.loudnessRangeLu, 1, " LU"),
    row("rms", (i) => i.rmsDbfs, 1, " dBFS"),
    row("stereo", (i) => i.stereoCorrelation, 2, ""),
    row("format", (i) => (i.format === null ? null : i.format.toUpperCase()), 0, ""),
    row("sampleRate", (i) => i.sampleRate, 0, " Hz"),
    row("bitDepth", (i) => i.bitDepth, 0, " bit"),
    row("duration", (i) => i.durationSeconds, 2, " s"),
  ];
}

/** "--" for nothing; a number with fixed decimals and the unit; a text as it is. */
export function format_comparison_value(value: number | string | null, decimals: number, suffix: string): string {
  if (value === null) return "--";
  if (typeof value === "string") return value;
  if (!Number.isFinite(value)) return "--";
  return `${fixed_decimal(value, decimals)}${suffix}`;
}

/** Which value is larger, or "same" within the tolerance; the inverted form names the smaller. */
export function compare_values(
  x: number | null,
  y: number | null,
  tolerance: number,
  inverted = false,
): ConclusionWinner {
  if (!finite(x) || !finite(y)) return "unavailable";
  if (Math.abs(x - y) <= tolerance) return "same";
  const larger: ConclusionWinner = x > y ? "a" : "b";
  if (!inverted) return larger;
  return larger === "a" ? "b" : "a";
}

/** Whether a value is accepted: "native" takes all, "minimum" from the smallest listed, else only listed. */
export function policy_accepts(value: number, list: readonly number[], policy: DeliveryPolicy | string): boolean {
  if (policy === "native") return true;
  if (policy === "minimum") return list.length === 0 || value >= Math.min(...list);
  return list.includes(value);
}

/** How many of the target's requirements a file misses, or null when a needed fact is unknown. */
export function profile_mismatch_count(input: ComparisonInput, target: DeliveryTargetProfile): number | null {
  const { integratedLufs, truePeakDbtp, format, sampleRate, bitDepth } = input;
  if (!finite(integratedLufs) || !finite(truePeakDbtp) || format === null || !finite(sampleRate) || !finite(bitDepth)) {
    return null;
  }
  let misses = 0;
  if (integratedLufs < target.loudnessMinLufs || integratedLufs > target.loudnessMaxLufs) misses += 1;
  if (truePeakDbtp > target.truePeakMaxDbtp) misses += 1;
  if (!target.recommendedFormats.some((f) => f === format.toLowerCase())) misses += 1;
  if (!policy_accepts(sampleRate, target.sampleRates, target.sampleRatePolicy)) misses += 1;
  if (!policy_accepts(bitDepth, target.bitDepths, target.bitDepthPolicy)) misses += 1;
  return misses;
}

export function master_conclusions(a: ComparisonInput, b: ComparisonInput, targetId: string): MasterConclusion[] {
  const target = get_delivery_target(targetId);
  return [
    { id: "louder", winner: compare_values(a.integratedLufs, b.integratedLufs, 0.1) },
    { id: "moreDynamics", winner: compare_values(a.loudnessRangeLu, b.loudnessRangeLu, 0.1) },
    { id: "moreHeadroom", winner: compare_values(a.truePeakDbtp, b.truePeakDbtp, 0.05, true) },
    {
      id: "closerProfile",
      winner: compare_values(profile_mismatch_count(a, target), profile_mismatch_count(b, target), 0, true),
    },
  ];
}
