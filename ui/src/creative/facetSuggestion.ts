// The per-step suggestion: the direction that the other answers point to most, and its favourite
// options for the facet on screen.
import {
  CREATIVE_FACET_IDS,
  type CreativeDirectionCatalog as CatalogShape,
  type CreativeDirectionProfile,
  type CreativeFacetId,
  type CreativeSignal,
} from "./catalogTypes";
import { CreativeDirectionCatalog } from "./directionCatalog";
import type { CreativeQuestionnaireSelection } from "./questionnaireSelection";

export interface CreativeFacetSuggestion {
  directionId: string;
  optionIds: string[];
}

/** A direction's signals for a facet, strongest first, equal weights in list order. */
export function ranked_signals(direction: CreativeDirectionProfile, facet: CreativeFacetId): CreativeSignal[] {
  return [...direction.signals[facet]].sort((a, b) => b.weight - a.weight);
}

export function suggest_facet_options(
  selection: CreativeQuestionnaireSelection,
  facet: CreativeFacetId,
  catalog: CatalogShape = CreativeDirectionCatalog,
): CreativeFacetSuggestion | null {
  const answered = CREATIVE_FACET_IDS.filter((other) => other !== facet && (selection[other] ?? []).length > 0);
  if (answered.length === 0) return null;

  let best: CreativeDirectionProfile | null = null;
  let bestSum = 0;
  for (const direction of catalog.directions) {
    let sum = 0;
    for (const other of answered) {
      for (const id of selection[other]) {
        sum += direction.signals[other].find((signal) => signal.id === id)?.weight ?? 0;
      }
    }
    if (sum > bestSum) {
      best = direction;
      bestSum = sum;
    }
  }
  if (best === null) return null;

  const count = facet === "instruments" ? 3 : 1;
  return {
    directionId: best.id,
    optionIds: ranked_signals(best, facet)
      .slice(0, count)
      .map((signal) => signal.id),
  };
}
