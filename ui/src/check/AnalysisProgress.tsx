import { translate } from "../i18n/translate";
import { UiProgressRow } from "../shell/kit";
import type { AppLanguage } from "../types/records";

/** The progress of the running check, 0..1. */
export function AnalysisProgress({ language, progress }: { language: AppLanguage; progress: number }) {
  return <UiProgressRow label={translate(language, "analyzer.progressAria")} value={progress} />;
}
