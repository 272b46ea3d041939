// Questionnaire answers into a creative brief: three directions of the catalog as foundation, influence
// and experiment, each with its subgenre, match strength and reasons; and the stored form of a brief
// with the way back from it.
import type {
  CreativeBriefDraft,
  CreativeDirectionChoice,
  CreativeDirectionRole,
  CreativeQuestionnaireAnswers,
} from "../types/records";
import {
  CREATIVE_FACET_IDS,
  type CreativeDirectionCatalog as CatalogShape,
  type CreativeDirectionProfile,
  type CreativeFacetId,
  type CreativeQuestionnaire as QuestionnaireShape,
} from "./catalogTypes";
import { assert_creative_answers, assert_creative_catalog, validate_creative_answers } from "./catalogValidation";
import { CreativeDirectionCatalog, find_creative_direction } from "./directionCatalog";
import {
  classify_match_strength,
  creative_direction_distance,
  creative_facet_distance,
  creative_facet_matches,
  pick_creative_subgenre,
  score_from_matches,
  type CreativeFacetMatch,
  type CreativeMatchStrength,
} from "./directionScoring";
import { CreativeQuestionnaire } from "./questionnaire";

export const CREATIVE_BRIEF_VERSION = 1;

/** Share of the match score and of the distance from the foundation in the experiment's choice. */
const EXPERIMENT_SCORE_SHARE = 0.55;
const EXPERIMENT_DISTANCE_SHARE = 0.45;
/** A facet this far from the foundation (or farther) is named as a contrast. */
const CONTRAST_DISTANCE = 0.75;
/** Experiment scores closer than this are equal: what differs is only floating-point noise. */
const SCORE_TIE = 1e-12;

export interface CreativeRecommendation {
  role: CreativeDirectionRole;
  directionId: string;
  subgenreId: string | null;
  matchStrength: CreativeMatchStrength;
  normalizedScore: number;
  matchedFacets: CreativeFacetId[];
  tradeoffFacets: CreativeFacetId[];
  contrastWithFoundation: CreativeFacetId[];
  facetMatches: CreativeFacetMatch[];
}

export interface CreativeBriefResult {
  briefVersion: number;
  catalogVersion: number;
  answers: CreativeQuestionnaireAnswers;
  recommendations: CreativeRecommendation[];
}

export interface CreativeGenerationSources {
  catalog?: CatalogShape;
  questionnaire?: QuestionnaireShape;
}

interface ScoredDirection {
  direction: CreativeDirectionProfile;
  matches: CreativeFacetMatch[];
  score: number;
}

export function copy_answers(answers: CreativeQuestionnaireAnswers): CreativeQuestionnaireAnswers {
  return {
    moods: [...answers.moods],
    energy: answers.energy,
    grooves: [...answers.grooves],
    density: answers.density,
    vocals: [...answers.vocals],
    instruments: [...answers.instruments],
    contexts: [...answers.contexts],
  };
}

function score(direction: CreativeDirectionProfile, answers: CreativeQuestionnaireAnswers): ScoredDirection {
  const matches = creative_facet_matches(direction, answers);
  return { direction, matches, score: score_from_matches(matches) };
}

/** Facets in catalog facet order, stably sorted by a value, highest first. */
function facets_by(values: ReadonlyMap<CreativeFacetId, number>): CreativeFacetId[] {
  return CREATIVE_FACET_IDS.filter((facet) => values.has(facet)).sort(
    (a, b) => (values.get(b) ?? 0) - (values.get(a) ?? 0),
  );
}

function recommendation(
  role: CreativeDirectionRole,
  scored: ScoredDirection,
  subgenreId: string | null,
  foundation: CreativeDirectionProfile | null,
): CreativeRecommendation {
  const matched = new Map<CreativeFacetId, number>();
  const tradeoffs: CreativeFacetId[] = [];
  for (const match of scored.matches) {
    if (match.normalizedScore > 0) matched.set(match.facet, match.normalizedScore);
    else tradeoffs.push(match.facet);
  }
  const contrasts = new Map<CreativeFacetId, number>();
  if (foundation !== null) {
    for (const facet of CREATIVE_FACET_IDS) {
      const distance = creative_facet_distance(scored.direction, foundation, facet);
      if (distance >= CONTRAST_DISTANCE) contrasts.set(facet, distance);
    }
  }
  return {
    role,
    directionId: scored.direction.id,
    subgenreId,
    matchStrength: classify_match_strength(scored.score),
    normalizedScore: scored.score,
    matchedFacets: facets_by(matched),
    tradeoffFacets: tradeoffs,
    contrastWithFoundation: facets_by(contrasts),
    facetMatches: scored.matches,
  };
}

/** The experiment's rank among the directions after the first two: fit and distance from the foundation. */
export function creative_experiment_score(
  score: number,
  direction: CreativeDirectionProfile,
  foundation: CreativeDirectionProfile,
): number {
  return EXPERIMENT_SCORE_SHARE * score + EXPERIMENT_DISTANCE_SHARE * creative_direction_distance(direction, foundation);
}

/** The brief for the answers with some directions left out of the candidates. */
export function generate_creative_brief_excluding(
  answers: CreativeQuestionnaireAnswers,
  excludedDirectionIds: readonly string[],
  sources: CreativeGenerationSources = {},
): CreativeBriefResult {
  const catalog = sources.catalog ?? CreativeDirectionCatalog;
  const questionnaire = sources.questionnaire ?? CreativeQuestionnaire;
  assert_creative_catalog(catalog);
  assert_creative_answers(answers, questionnaire);

  const excluded = new Set(excludedDirectionIds);
  let candidates = catalog.directions.filter((direction) => !excluded.has(direction.id));
  if (candidates.length < 3) candidates = [...catalog.directions];

  const ranked = candidates
    .map((direction) => score(direction, answers))
    .sort((a, b) => b.score - a.score || (a.direction.id < b.direction.id ? -1 : a.direction.id > b.direction.id ? 1 : 0));
  const [first, second, ...rest] = ranked;

  let experiment = rest[0];
  let best = creative_experiment_score(experiment.score, experiment.direction, first.direction);
  for (const candidate of rest.slice(1)) {
    const value = creative_experiment_score(candidate.score, candidate.direction, first.direction);
    if (value > best + SCORE_TIE) {
      experiment = candidate;
      best = value;
    }
  }

  const build = (role: CreativeDirectionRole, scored: ScoredDirection, foundation: CreativeDirectionProfile | null) =>
    recommendation(role, scored, pick_creative_subgenre(scored.direction, answers), foundation);
  return {
    briefVersion: CREATIVE_BRIEF_VERSION,
    catalogVersion: catalog.catalogVersion,
    answers: copy_answers(answers),
    recommendations: [
      build("foundation", first, null),
      build("influence", second, first.direction),
      build("experiment", experiment, first.direction),
    ],
  };
}

/** The brief for the answers over every direction of the catalog. */
export function generate_creative_brief(
  answers: CreativeQuestionnaireAnswers,
  sources: CreativeGenerationSources = {},
): CreativeBriefResult {
  return generate_creative_brief_excluding(answers, [], sources);
}

/** The stored form: versions, the answers and the three choices; scores and reasons are recomputed on restore. */
export function to_creative_brief_draft(result: CreativeBriefResult): CreativeBriefDraft {
  return {
    briefVersion: result.briefVersion,
    catalogVersion: result.catalogVersion,
    answers: copy_answers(result.answers),
    choices: result.recommendations.map((item) => ({
      role: item.role,
      directionId: item.directionId,
      subgenreId: item.subgenreId,
    })),
  };
}

const ROLE_ORDER: readonly CreativeDirectionRole[] = ["foundation", "influence", "experiment"];

function same_choices(a: readonly CreativeDirectionChoice[], b: readonly CreativeDirectionChoice[]): boolean {
  return (
    a.length === b.length &&
    a.every(
      (choice, i) =>
        choice.role === b[i].role &&
        choice.directionId === b[i].directionId &&
        (choice.subgenreId ?? null) === (b[i].subgenreId ?? null),
    )
  );
}

/**
 * The result of stored choices that regeneration does not reproduce (a brief drawn with some directions
 * left out): three distinct directions of this catalog in role order, each subgenre one of its direction's
 * or none. Scores, matches and trade-offs come from the stored answers, contrasts from the stored
 * foundation. Null when the choices do not name this catalog's directions and subgenres.
 */
function result_from_choices(
  brief: CreativeBriefDraft,
  catalog: CatalogShape,
): CreativeBriefResult | null {
  const choices = brief.choices;
  if (!Array.isArray(choices) || choices.length !== ROLE_ORDER.length) return null;
  const directions: CreativeDirectionProfile[] = [];
  for (const [i, choice] of choices.entries()) {
    if (choice?.role !== ROLE_ORDER[i]) return null;
    const direction = find_creative_direction(choice.directionId, catalog);
    if (direction === null || directions.includes(direction)) return null;
    const subgenreId = choice.subgenreId ?? null;
    if (subgenreId !== null && !direction.subgenres.some((subgenre) => subgenre.id === subgenreId)) return null;
    directions.push(direction);
  }
  const foundation = directions[0];
  return {
    briefVersion: brief.briefVersion,
    catalogVersion: brief.catalogVersion,
    answers: copy_answers(brief.answers),
    recommendations: choices.map((choice, i) =>
      recommendation(
        choice.role,
        score(directions[i], brief.answers),
        choice.subgenreId ?? null,
        i === 0 ? null : foundation,
      ),
    ),
  };
}

/**
 * The result of a stored brief, or null. A brief of another version or catalog, or with invalid answers,
 * gives null. When its choices still follow from its answers the regenerated result is returned;
 * otherwise, when the choices name this catalog's directions and subgenres, the result is rebuilt from
 * them. Never raises.
 */
export function restore_creative_brief(
  brief: CreativeBriefDraft | null | undefined,
  sources: CreativeGenerationSources = {},
): CreativeBriefResult | null {
  try {
    const catalog = sources.catalog ?? CreativeDirectionCatalog;
    const questionnaire = sources.questionnaire ?? CreativeQuestionnaire;
    if (!brief || brief.briefVersion !== CREATIVE_BRIEF_VERSION || brief.catalogVersion !== catalog.catalogVersion) {
      return null;
    }
    if (validate_creative_answers(brief.answers, questionnaire).length > 0) return null;
    const generated = generate_creative_brief(brief.answers, { catalog, questionnaire });
    if (same_choices(brief.choices, to_creative_brief_draft(generated).choices)) return generated;
    return result_from_choices(brief, catalog);
  } catch {
    return null;
  }
}
