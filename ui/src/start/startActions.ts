// The five task cards of the Start screen, in display order.
import type { TextKey } from "../i18n/translate";

export type StartActionId = "direction" | "production" | "check" | "compare" | "training";
export type StartActionVisualKind = "artwork" | "workflow" | "meter" | "ab" | "ear";

export interface StartAction {
  id: StartActionId;
  title: TextKey;
  body: TextKey;
  outcome: TextKey;
  action: TextKey;
  visual: StartActionVisualKind;
}

function action(id: StartActionId, visual: StartActionVisualKind): StartAction {
  return {
    id,
    title: `home.${id}Title`,
    body: `home.${id}Body`,
    outcome: `home.${id}Outcome`,
    action: `home.${id}Action`,
    visual,
  };
}

export const START_ACTIONS: readonly StartAction[] = Object.freeze([
  action("direction", "artwork"),
  action("production", "workflow"),
  action("check", "meter"),
  action("compare", "ab"),
  action("training", "ear"),
]);

/** The directions pictured on the direction card. */
export const START_ARTWORK_DIRECTIONS = Object.freeze(["trap-drill", "pop", "lofi-chill", "ambient-cinematic"]);

// Bar heights of the decorative pictures, in percent of their row.
export const START_CHECK_BARS = Object.freeze([32, 58, 82, 44, 70, 92, 54, 76, 38, 64, 86, 46]);
export const START_EAR_BARS = Object.freeze([28, 54, 82, 46, 68, 92, 58, 34, 76, 50, 86, 40]);
export const START_COMPARE_BARS = Object.freeze({
  a: Object.freeze([44, 76, 58, 88, 38, 66]),
  b: Object.freeze([68, 38, 82, 52, 90, 62]),
});
export const START_CHECK_LABELS = Object.freeze(["BPM", "KEY", "LUFS", "TP"]);
