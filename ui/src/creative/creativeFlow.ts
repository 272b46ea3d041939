// The creative-direction workspace's rules that need no React: where the questionnaire's buttons lead,
// which favourites the preferences start from and how many may be chosen, what another idea is drawn from,
// and how an edit marks a saved brief.

import type { CreativeBriefResult } from "./briefGenerator";
import type { CreativeExploration, CreativePreferenceProfile } from "./preferenceProfile";
import type { CreativeSaveState } from "./saveStatus";

/** The favourite directions a profile may hold. */
export const MAX_FAVOURITES = 3;

/** The favourites with `id` added or taken away; a fourth is not added. */
export function toggle_favourite(favourites: readonly string[], id: string): string[] {
  if (favourites.includes(id)) return favourites.filter((item) => item !== id);
  return favourites.length < MAX_FAVOURITES ? [...favourites, id] : favourites.slice();
}

/** The preferences as they open: the kept profile's, else the shown result's foundation. */
export function preferences_start(
  profile: CreativePreferenceProfile | null,
  result: CreativeBriefResult | null,
): { favourites: string[]; exploration: CreativeExploration } {
  const foundation = result?.recommendations[0]?.directionId;
  return {
    favourites: profile ? profile.favoriteDirectionIds.slice() : foundation ? [foundation] : [],
    exploration: profile?.exploration ?? "balanced",
  };
}

/**
 * What another idea is drawn from: the kept profile (or the shown foundation as the only favourite), never
 * the shown foundation again. Null without a shown result.
 */
export function reroll_request(
  profile: CreativePreferenceProfile | null,
  result: CreativeBriefResult | null,
): { profile: CreativePreferenceProfile; excluded: string[] } | null {
  const foundation = result?.recommendations[0]?.directionId;
  if (!foundation) return null;
  return { profile: profile ?? { version: 1, favoriteDirectionIds: [foundation], exploration: "balanced" }, excluded: [foundation] };
}

/** An edited answer makes a saved (or unsaved) brief out of date; saving and unsaved states stay. */
export function stale_save_state(state: CreativeSaveState): CreativeSaveState {
  return state === "saved" || state === "error" ? "dirty" : state;
}

/** Where Next leads from a questionnaire step: the next step, or the results after the last one. */
export function step_after_next(step: number, stepCount: number): { kind: "step"; step: number } | { kind: "results" } {
  return step < stepCount - 1 ? { kind: "step", step: step + 1 } : { kind: "results" };
}

/** Where Back leads from a questionnaire step: the step before, or the intro from the first. */
export function step_after_back(step: number): { kind: "step"; step: number } | { kind: "intro" } {
  return step === 0 ? { kind: "intro" } : { kind: "step", step: step - 1 };
}
