import { feature_text } from "../i18n/feature";
import { productionPlanTexts, type ProductionPlanTextKey } from "../i18n/texts/productionPlan";
import type { TextValues } from "../i18n/translate";
import type { AppLanguage } from "../types/records";

export type { ProductionPlanTextKey };

/** A plan text in the interface language, every {name} filled from `values`. */
export function production_plan_text(
  language: AppLanguage | string,
  key: ProductionPlanTextKey,
  values?: TextValues,
): string {
  return feature_text(productionPlanTexts, language, key, values, "language-only");
}
