import { feature_text } from "../i18n/feature";
import { productionWizardTexts, type ProductionWizardTextKey } from "../i18n/texts/productionWizard";
import type { TextValues } from "../i18n/translate";
import type { AppLanguage } from "../types/records";

export type { ProductionWizardTextKey };

/** A wizard text in the interface language, every {name} filled from `values`. */
export function production_wizard_text(
  language: AppLanguage | string,
  key: ProductionWizardTextKey,
  values?: TextValues,
): string {
  return feature_text(productionWizardTexts, language, key, values, "language-only");
}
