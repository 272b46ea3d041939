// The save panel's texts in the production flow: the plan's own when a plan is kept, else the profile's.
import { translate } from "../i18n/translate";
import { production_plan_text } from "../production/productionPlanText";
import type { AppLanguage } from "../types/records";
import type { StartSavePanelTexts } from "./StartSavePanel";

export function production_save_texts(language: AppLanguage, hasPlan: boolean): StartSavePanelTexts {
  const error = translate(language, "home.productionSaveError");
  if (hasPlan) {
    return {
      title: production_plan_text(language, "savePanelTitle"),
      body: production_plan_text(language, "savePanelBody"),
      action: production_plan_text(language, "savePanelAction"),
      error,
    };
  }
  return {
    title: translate(language, "home.productionSaveTitle"),
    body: translate(language, "home.productionSaveBody"),
    action: translate(language, "home.productionSaveAction"),
    error,
  };
}
