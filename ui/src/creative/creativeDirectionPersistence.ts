// The creative-direction catalog with its generator: the one module the workspace and the production
// plan load, on first use. Nothing in the main module imports it statically.
export * from "./catalogTypes";
export { CreativeQuestionnaire, facet_option_ids } from "./questionnaire";
export { CreativeDirectionCatalog, find_creative_direction } from "./directionCatalog";
export {
  assert_creative_answers,
  assert_creative_catalog,
  validate_creative_answers,
  validate_creative_catalog,
} from "./catalogValidation";
export {
  CREATIVE_FACET_WEIGHTS,
  classify_match_strength,
  creative_direction_distance,
  creative_direction_similarity,
  creative_facet_distance,
  pick_creative_subgenre,
  score_creative_direction,
  score_creative_facet,
  type CreativeFacetMatch,
  type CreativeMatchStrength,
} from "./directionScoring";
export {
  CREATIVE_BRIEF_VERSION,
  creative_experiment_score,
  generate_creative_brief,
  generate_creative_brief_excluding,
  restore_creative_brief,
  to_creative_brief_draft,
  type CreativeBriefResult,
  type CreativeGenerationSources,
  type CreativeRecommendation,
} from "./briefGenerator";
export { suggest_facet_options, type CreativeFacetSuggestion } from "./facetSuggestion";
export {
  clamp_random_number,
  draw_surprise_answers,
  draw_surprise_direction,
  type CreativeSurpriseOptions,
} from "./surpriseDraw";
export {
  CREATIVE_EXPLORATIONS,
  PREFERENCE_PROFILE_STORAGE_KEY,
  clear_preference_profile,
  load_preference_profile,
  parse_preference_profile,
  save_preference_profile,
  type CreativeExploration,
  type CreativePreferenceProfile,
} from "./preferenceProfile";
export {
  MULTI_CHOICE_FACET,
  answers_from_selection,
  apply_facet_suggestion,
  can_select_facet_option,
  empty_questionnaire_selection,
  is_facet_complete,
  is_single_choice_facet,
  select_facet_option,
  selection_from_answers,
  trim_single_choice_facets,
  type CreativeQuestionnaireSelection,
} from "./questionnaireSelection";
