import type { SectionId, TextKey } from "../i18n/translate";

export type TourMode = "overview" | "first-track";
export type TourProgression = "manual" | "file-selected" | "analysis-completed" | "ear-round-completed";
export type TourEvent = Exclude<TourProgression, "manual">;

export type OnboardingState =
  | null
  | { kind: "welcome" }
  | { kind: "tour"; mode: TourMode; stepIndex: number };

export interface OnboardingStep {
  id: string;
  sectionId: SectionId;
  /** The `data-tour` value of the element the step points at. */
  anchor: string;
  progression: TourProgression;
  titleKey: TextKey;
  bodyKey: TextKey;
  skipToStepId?: string;
}

type StepRow = [string, SectionId, string, TourProgression, string, string?];

function steps(rows: StepRow[], keyPrefix: (index: number) => string): OnboardingStep[] {
  return rows.map(([id, sectionId, anchor, progression, text, skipToStepId], index) => ({
    id,
    sectionId,
    anchor,
    progression,
    titleKey: `${keyPrefix(index)}${text}Title` as TextKey,
    bodyKey: `${keyPrefix(index)}${text}Body` as TextKey,
    ...(skipToStepId ? { skipToStepId } : {}),
  }));
}

const OVERVIEW_STEPS = steps(
  [
    ["overview-start", "home", "start-actions", "manual", "start"],
    ["overview-check", "analyzer", "nav-analyzer", "manual", "check", "overview-compare"],
    ["overview-check-action", "analyzer", "check-file", "manual", "checkAction"],
    ["overview-compare", "reference", "nav-reference", "manual", "compare", "overview-projects"],
    ["overview-compare-action", "reference", "compare-files", "manual", "compareAction"],
    ["overview-projects", "projects", "nav-projects", "manual", "projects", "overview-training"],
    ["overview-projects-action", "projects", "projects-start", "manual", "projectsAction"],
    ["overview-projects-coach", "projects", "projects-start", "manual", "projectsCoach"],
    ["overview-training", "training", "nav-training", "manual", "training", "overview-tools"],
    ["overview-training-action", "training", "training-demo", "ear-round-completed", "trainingAction"],
    ["overview-tools", "bpm", "nav-tools", "manual", "tools", "overview-settings"],
    ["overview-tools-action", "bpm", "tools-tabs", "manual", "toolsAction"],
    ["overview-settings", "settings", "nav-settings", "manual", "settings"],
    ["overview-settings-action", "settings", "settings-preferences", "manual", "settingsAction"],
  ],
  () => "onboarding.overview.",
);

const FIRST_TRACK_STEPS = steps(
  [
    ["first-track-start", "home", "start-check", "manual", "start"],
    ["first-track-file", "analyzer", "check-file", "file-selected", "file", "first-track-compare"],
    ["first-track-purpose", "analyzer", "check-purpose", "manual", "purpose"],
    ["first-track-analyze", "analyzer", "check-analyze", "analysis-completed", "analyze", "first-track-compare"],
    ["first-track-result", "analyzer", "check-result", "manual", "result"],
    ["first-track-next", "analyzer", "check-next", "manual", "next"],
    ["first-track-compare", "reference", "compare-files", "manual", "compareAction"],
    ["first-track-projects", "projects", "projects-start", "manual", "projectsAction"],
    ["first-track-projects-coach", "projects", "projects-start", "manual", "projectsCoach"],
    ["first-track-training", "training", "training-demo", "ear-round-completed", "trainingAction"],
    ["first-track-tools", "bpm", "tools-tabs", "manual", "toolsAction"],
    ["first-track-settings", "settings", "settings-preferences", "manual", "settingsAction"],
  ],
  (index) => (index < 6 ? "onboarding.firstTrack." : "onboarding.overview."),
);

/** Steps without a Back button although they are manual and not the first. */
const NO_BACK_STEPS = new Set(["first-track-result", "first-track-compare"]);

export function tour_steps(mode: TourMode): readonly OnboardingStep[] {
  return mode === "overview" ? OVERVIEW_STEPS : FIRST_TRACK_STEPS;
}

/** The step at the state's index, or the first step when the index is outside the list. */
export function current_tour_step(state: { mode: TourMode; stepIndex: number }): OnboardingStep {
  const list = tour_steps(state.mode);
  return list[state.stepIndex] ?? list[0];
}

export function step_offers_back(mode: TourMode, stepIndex: number): boolean {
  const step = tour_steps(mode)[stepIndex];
  return step !== undefined && step.progression === "manual" && stepIndex > 0 && !NO_BACK_STEPS.has(step.id);
}

export type TourAction =
  | { type: "next" }
  | { type: "back" }
  | { type: "skip" }
  | { type: "advance"; event: TourEvent };

/**
 * One navigation step of an open tour. "finish" means the tour is over (Next on the last step);
 * any other answer is the new state, unchanged when the action does not apply.
 */
export function tour_transition(state: OnboardingState, action: TourAction): OnboardingState | "finish" {
  if (state === null || state.kind !== "tour") {
    return state;
  }
  const list = tour_steps(state.mode);
  const index = Math.min(Math.max(state.stepIndex, 0), list.length - 1);
  const last = index === list.length - 1;
  switch (action.type) {
    case "next":
      return last ? "finish" : { ...state, stepIndex: index + 1 };
    case "back":
      return state.stepIndex > 0 ? { ...state, stepIndex: state.stepIndex - 1 } : state;
    case "skip": {
      const target = list[index].skipToStepId;
      const targetIndex = target ? list.findIndex((step) => step.id === target) : -1;
      return targetIndex < 0 ? state : { ...state, stepIndex: targetIndex };
    }
    case "advance":
      return list[index].progression === action.event && !last ? { ...state, stepIndex: index + 1 } : state;
  }
}
