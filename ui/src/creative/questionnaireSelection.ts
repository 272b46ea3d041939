// The questionnaire in progress, as the workspace edits it. Every operation returns a new selection and
// leaves its argument untouched.
import type { CreativeQuestionnaireAnswers } from "../types/records";
import {
  CREATIVE_FACET_IDS,
  type CreativeFacetId,
  type CreativeQuestionnaire as QuestionnaireShape,
} from "./catalogTypes";
import { CreativeQuestionnaire } from "./questionnaire";

export type CreativeQuestionnaireSelection = Record<CreativeFacetId, string[]>;

/** The one facet that holds several values in the workspace. */
export const MULTI_CHOICE_FACET: CreativeFacetId = "instruments";

export function is_single_choice_facet(facet: CreativeFacetId): boolean {
  return facet !== MULTI_CHOICE_FACET;
}

function copy(selection: CreativeQuestionnaireSelection): CreativeQuestionnaireSelection {
  const out = {} as CreativeQuestionnaireSelection;
  for (const facet of CREATIVE_FACET_IDS) out[facet] = [...(selection[facet] ?? [])];
  return out;
}

function is_option(facet: CreativeFacetId, id: string, questionnaire: QuestionnaireShape): boolean {
  return questionnaire[facet].options.some((option) => option.id === id);
}

export function empty_questionnaire_selection(): CreativeQuestionnaireSelection {
  return { moods: [], energies: [], grooves: [], densities: [], vocals: [], instruments: [], contexts: [] };
}

export function selection_from_answers(answers: CreativeQuestionnaireAnswers): CreativeQuestionnaireSelection {
  return {
    moods: [...answers.moods],
    energies: [answers.energy],
    grooves: [...answers.grooves],
    densities: [answers.density],
    vocals: [...answers.vocals],
    instruments: [...answers.instruments],
    contexts: [...answers.contexts],
  };
}

/**
 * A single-choice facet takes the option as its only value; `instruments` toggles it, appending only
 * while fewer than the maximum are selected. An id that is not an option of the facet changes nothing.
 */
export function select_facet_option(
  selection: CreativeQuestionnaireSelection,
  facet: CreativeFacetId,
  optionId: string,
  questionnaire: QuestionnaireShape = CreativeQuestionnaire,
): CreativeQuestionnaireSelection {
  const next = copy(selection);
  if (!is_option(facet, optionId, questionnaire)) return next;
  if (is_single_choice_facet(facet)) {
    next[facet] = [optionId];
    return next;
  }
  const current = next[facet];
  if (current.includes(optionId)) {
    next[facet] = current.filter((id) => id !== optionId);
  } else if (current.length < questionnaire[facet].maxSelections) {
    next[facet] = [...current, optionId];
  }
  return next;
}

/** Whether the option's control is enabled: always for single-choice facets, else while room is left. */
export function can_select_facet_option(
  selection: CreativeQuestionnaireSelection,
  facet: CreativeFacetId,
  optionId: string,
  questionnaire: QuestionnaireShape = CreativeQuestionnaire,
): boolean {
  if (is_single_choice_facet(facet)) return true;
  const current = selection[facet] ?? [];
  return current.includes(optionId) || current.length < questionnaire[facet].maxSelections;
}

/**
 * The suggested ids, de-duplicated, restricted to the facet's options and cut to what the facet takes,
 * replace its selection; when none remains nothing changes.
 */
export function apply_facet_suggestion(
  selection: CreativeQuestionnaireSelection,
  facet: CreativeFacetId,
  optionIds: readonly string[],
  questionnaire: QuestionnaireShape = CreativeQuestionnaire,
): CreativeQuestionnaireSelection {
  const next = copy(selection);
  const limit = is_single_choice_facet(facet) ? 1 : questionnaire[facet].maxSelections;
  const kept = [...new Set(optionIds)].filter((id) => is_option(facet, id, questionnaire)).slice(0, limit);
  if (kept.length > 0) next[facet] = kept;
  return next;
}

/** Keeps only the first value of every single-choice facet (a stored brief may hold more). */
export function trim_single_choice_facets(selection: CreativeQuestionnaireSelection): CreativeQuestionnaireSelection {
  const next = copy(selection);
  for (const facet of CREATIVE_FACET_IDS) {
    if (is_single_choice_facet(facet)) next[facet] = next[facet].slice(0, 1);
  }
  return next;
}

export function is_facet_complete(
  selection: CreativeQuestionnaireSelection,
  facet: CreativeFacetId,
  questionnaire: QuestionnaireShape = CreativeQuestionnaire,
): boolean {
  const count = (selection[facet] ?? []).length;
  return count >= questionnaire[facet].minSelections && count <= questionnaire[facet].maxSelections;
}

/** The answers of a complete selection, or null while any facet is incomplete. */
export function answers_from_selection(
  selection: CreativeQuestionnaireSelection,
  questionnaire: QuestionnaireShape = CreativeQuestionnaire,
): CreativeQuestionnaireAnswers | null {
  if (!CREATIVE_FACET_IDS.every((facet) => is_facet_complete(selection, facet, questionnaire))) return null;
  return {
    moods: [...selection.moods],
    energy: selection.energies[0],
    grooves: [...selection.grooves],
    density: selection.densities[0],
    vocals: [...selection.vocals],
    instruments: [...selection.instruments],
    contexts: [...selection.contexts],
  };
}
