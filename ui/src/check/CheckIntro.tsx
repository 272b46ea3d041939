import { translate } from "../i18n/translate";
import type { AppLanguage } from "../types/records";

/** The first view of Track Check: what it does and its three steps. */
export function CheckIntro({ language }: { language: AppLanguage }) {
  const t = (key: Parameters<typeof translate>[1]) => translate(language, key);
  return (
    <section className="check-intro" aria-label={t("analyzer.title")}>
      <p>{t("analyzer.subtitle")}</p>
      <ol className="check-steps" aria-label={t("analyzer.stepsAria")}>
        <li data-active="true">{t("analyzer.stepFile")}</li>
        <li>{t("analyzer.stepPurpose")}</li>
        <li>{t("analyzer.stepResult")}</li>
      </ol>
    </section>
  );
}
