// How well a direction fits a set of answers, and how far apart two directions are. Pure functions of
// the catalog rows and the answers; the brief generator composes them.
import type { CreativeQuestionnaireAnswers } from "../types/records";
import {
  CREATIVE_FACET_IDS,
  FACET_ACCENT_PREFIXES,
  FACET_ANSWER_KEYS,
  type CreativeDirectionProfile,
  type CreativeFacetId,
  type CreativeSignal,
} from "./catalogTypes";

/** Each facet's weight in the direction score, in catalog facet order. */
export const CREATIVE_FACET_WEIGHTS: Readonly<Record<CreativeFacetId, number>> = {
  moods: 1.2,
  energies: 1,
  grooves: 1.25,
  densities: 0.75,
  vocals: 1.1,
  instruments: 1,
  contexts: 0.7,
};

export type CreativeMatchStrength = "strong" | "compatible" | "exploratory";

export interface CreativeFacetMatch {
  facet: CreativeFacetId;
  selectedIds: string[];
  matchedIds: string[];
  normalizedScore: number;
}

/** Rounds to four decimals, half away from zero (the tiny nudge keeps 0.xxxx5 written in binary from rounding down). */
export function round_score(value: number): number {
  const scaled = Math.abs(value) * 10000;
  const rounded = Math.round(scaled + scaled * Number.EPSILON * 4) / 10000;
  return value < 0 ? -rounded : rounded;
}

/** The answer values of a facet; `energy` and `density` as a list of one. */
export function facet_selection(answers: CreativeQuestionnaireAnswers, facet: CreativeFacetId): string[] {
  const key = FACET_ANSWER_KEYS[facet];
  if (key === "energy" || key === "density") return [answers[key]];
  return [...answers[key]];
}

function signal_weight(signals: readonly CreativeSignal[], id: string): number {
  return signals.find((signal) => signal.id === id)?.weight ?? 0;
}

/** Mean of (weight / 3) over the selected ids, rounded to four decimals; 0 for no selection. */
export function score_creative_facet(selectedIds: readonly string[], signals: readonly CreativeSignal[]): number {
  if (selectedIds.length === 0) return 0;
  let sum = 0;
  for (const id of selectedIds) sum += signal_weight(signals, id) / 3;
  return round_score(sum / selectedIds.length);
}

export function creative_facet_match(
  direction: CreativeDirectionProfile,
  answers: CreativeQuestionnaireAnswers,
  facet: CreativeFacetId,
): CreativeFacetMatch {
  const selectedIds = facet_selection(answers, facet);
  const signals = direction.signals[facet];
  return {
    facet,
    selectedIds,
    matchedIds: selectedIds.filter((id) => signals.some((signal) => signal.id === id)),
    normalizedScore: score_creative_facet(selectedIds, signals),
  };
}

export function creative_facet_matches(
  direction: CreativeDirectionProfile,
  answers: CreativeQuestionnaireAnswers,
): CreativeFacetMatch[] {
  return CREATIVE_FACET_IDS.map((facet) => creative_facet_match(direction, answers, facet));
}

/** Weighted mean of the rounded facet scores, rounded to four decimals. */
export function score_creative_direction(
  direction: CreativeDirectionProfile,
  answers: CreativeQuestionnaireAnswers,
): number {
  return score_from_matches(creative_facet_matches(direction, answers));
}

export function score_from_matches(matches: readonly CreativeFacetMatch[]): number {
  let weighted = 0;
  let weights = 0;
  for (const match of matches) {
    const weight = CREATIVE_FACET_WEIGHTS[match.facet];
    weighted += match.normalizedScore * weight;
    weights += weight;
  }
  return round_score(weighted / weights);
}

export function classify_match_strength(score: number): CreativeMatchStrength {
  if (score >= 0.72) return "strong";
  if (score >= 0.42) return "compatible";
  return "exploratory";
}

function strong_ids(direction: CreativeDirectionProfile, facet: CreativeFacetId): Set<string> {
  return new Set(direction.signals[facet].filter((signal) => signal.weight >= 2).map((signal) => signal.id));
}

/** Size of the intersection over the size of the union of two directions' strong signals; null when both are empty. */
function strong_overlap(a: CreativeDirectionProfile, b: CreativeDirectionProfile, facet: CreativeFacetId): number | null {
  const left = strong_ids(a, facet);
  const right = strong_ids(b, facet);
  const union = new Set([...left, ...right]);
  if (union.size === 0) return null;
  let shared = 0;
  for (const id of left) if (right.has(id)) shared += 1;
  return shared / union.size;
}

/** 1 minus the strong-signal overlap of one facet, 0 when neither direction has strong signals there. */
export function creative_facet_distance(
  a: CreativeDirectionProfile,
  b: CreativeDirectionProfile,
  facet: CreativeFacetId,
): number {
  const overlap = strong_overlap(a, b, facet);
  return overlap === null ? 0 : 1 - overlap;
}

/** Mean facet distance over the seven facets. */
export function creative_direction_distance(a: CreativeDirectionProfile, b: CreativeDirectionProfile): number {
  let sum = 0;
  for (const facet of CREATIVE_FACET_IDS) sum += creative_facet_distance(a, b, facet);
  return sum / CREATIVE_FACET_IDS.length;
}

/** Mean strong-signal overlap over the seven facets (0 for a facet where both are empty). */
export function creative_direction_similarity(a: CreativeDirectionProfile, b: CreativeDirectionProfile): number {
  let sum = 0;
  for (const facet of CREATIVE_FACET_IDS) sum += strong_overlap(a, b, facet) ?? 0;
  return sum / CREATIVE_FACET_IDS.length;
}

/** The answers as accent strings: mood:dark, energy:high, instrument:808 ... */
export function answer_signals(answers: CreativeQuestionnaireAnswers): Set<string> {
  const out = new Set<string>();
  for (const facet of CREATIVE_FACET_IDS) {
    for (const id of facet_selection(answers, facet)) out.add(`${FACET_ACCENT_PREFIXES[facet]}:${id}`);
  }
  return out;
}

/**
 * The subgenre whose accent signals the answers hit best: highest share of its accents, then the most
 * accents, then the smaller id. Null when the best hits none.
 */
export function pick_creative_subgenre(
  direction: CreativeDirectionProfile,
  answers: CreativeQuestionnaireAnswers,
): string | null {
  const given = answer_signals(answers);
  let best: { id: string; count: number; ratio: number } | null = null;
  for (const subgenre of direction.subgenres) {
    const count = subgenre.accentSignals.filter((accent) => given.has(accent)).length;
    const ratio = count / subgenre.accentSignals.length;
    if (
      best === null ||
      ratio > best.ratio ||
      (ratio === best.ratio && (count > best.count || (count === best.count && subgenre.id < best.id)))
    ) {
      best = { id: subgenre.id, count, ratio };
    }
  }
  return best === null || best.count === 0 ? null : best.id;
}
