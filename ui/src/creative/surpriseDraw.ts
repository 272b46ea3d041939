// "Surprise me": one direction drawn from the catalog, weighted by the user's taste, and a complete
// questionnaire selection built around it.
import {
  CREATIVE_FACET_IDS,
  type CreativeDirectionCatalog as CatalogShape,
  type CreativeDirectionProfile,
} from "./catalogTypes";
import { CreativeDirectionCatalog, find_creative_direction } from "./directionCatalog";
import { creative_direction_similarity } from "./directionScoring";
import { ranked_signals } from "./facetSuggestion";
import type { CreativeExploration, CreativePreferenceProfile } from "./preferenceProfile";
import type { CreativeQuestionnaireSelection } from "./questionnaireSelection";

export interface CreativeSurpriseOptions {
  excludeDirectionIds?: readonly string[];
  preferenceProfile?: CreativePreferenceProfile | null;
  catalog?: CatalogShape;
}

const LARGEST_DRAW = 0.999999;

/** Not finite becomes 0; otherwise held within 0 and 0.999999. */
export function clamp_random_number(random: number): number {
  if (!Number.isFinite(random)) return 0;
  return Math.min(Math.max(random, 0), LARGEST_DRAW);
}

/** How much a pool direction weighs in the draw for a profile's exploration setting. */
export function surprise_weight(exploration: CreativeExploration, favourite: boolean, similarity: number): number {
  switch (exploration) {
    case "familiar":
      return favourite ? 9 : 1 + 6 * similarity;
    case "balanced":
      return favourite ? 6 : 2 + 4 * similarity;
    case "surprising":
      return favourite ? 0.75 : 2 + 3 * (1 - similarity);
  }
}

/** Each pool direction with its draw weight; null when the profile names no known direction. */
export function surprise_weights(
  pool: readonly CreativeDirectionProfile[],
  profile: CreativePreferenceProfile | null | undefined,
  catalog: CatalogShape = CreativeDirectionCatalog,
): { direction: CreativeDirectionProfile; weight: number }[] | null {
  if (!profile) return null;
  const favourites = profile.favoriteDirectionIds
    .map((id) => find_creative_direction(id, catalog))
    .filter((direction): direction is CreativeDirectionProfile => direction !== null);
  if (favourites.length === 0) return null;
  return pool.map((direction) => {
    const favourite = favourites.includes(direction);
    const similarity = Math.max(...favourites.map((other) => creative_direction_similarity(direction, other)));
    return { direction, weight: surprise_weight(profile.exploration, favourite, similarity) };
  });
}

export function draw_surprise_direction(
  random: number = Math.random(),
  options: CreativeSurpriseOptions = {},
): string {
  const catalog = options.catalog ?? CreativeDirectionCatalog;
  const r = clamp_random_number(random);
  const excluded = new Set(options.excludeDirectionIds ?? []);
  let pool = catalog.directions.filter((direction) => !excluded.has(direction.id));
  if (pool.length === 0) pool = [...catalog.directions];

  const weighted = surprise_weights(pool, options.preferenceProfile, catalog);
  if (weighted === null) return pool[Math.floor(r * pool.length)].id;

  let remainder = r * weighted.reduce((sum, entry) => sum + entry.weight, 0);
  for (const entry of weighted) {
    remainder -= entry.weight;
    if (remainder < 0) return entry.direction.id;
  }
  return weighted[weighted.length - 1].direction.id;
}

/** A complete selection from the drawn direction's strongest signals: one per facet, three instruments. */
export function draw_surprise_answers(
  random: number = Math.random(),
  options: CreativeSurpriseOptions = {},
): CreativeQuestionnaireSelection {
  const catalog = options.catalog ?? CreativeDirectionCatalog;
  const direction = find_creative_direction(draw_surprise_direction(random, options), catalog);
  if (direction === null) throw new Error("The drawn direction is not in the catalog.");
  const selection = {} as CreativeQuestionnaireSelection;
  for (const facet of CREATIVE_FACET_IDS) {
    selection[facet] = ranked_signals(direction, facet)
      .slice(0, facet === "instruments" ? 3 : 1)
      .map((signal) => signal.id);
  }
  return selection;
}
