import { feature_text } from "../i18n/feature";
import { productionHandoffTexts, type ProductionHandoffTextKey } from "../i18n/texts/productionHandoff";
import type { TextValues } from "../i18n/translate";
import type { AppLanguage } from "../types/records";

export type { ProductionHandoffTextKey };

/** The seven checks of a handoff, in the order the checklist shows them. */
export const HANDOFF_CHECK_IDS = [
  "common-start",
  "sample-rate",
  "bit-depth",
  "channel-layout",
  "normalization",
  "effect-tails",
  "naming",
] as const;

export type HandoffCheckId = (typeof HANDOFF_CHECK_IDS)[number];

/** A handoff text in the interface language, every {name} filled from `values`. */
export function handoff_text(language: AppLanguage | string, key: ProductionHandoffTextKey, values?: TextValues): string {
  return feature_text(productionHandoffTexts, language, key, values, "language-only");
}

export function handoff_check_text(language: AppLanguage | string, checkId: HandoffCheckId): { label: string; description: string } {
  return {
    label: handoff_text(language, `check.${checkId}.label`),
    description: handoff_text(language, `check.${checkId}.description`),
  };
}
