import { ExternalLink, MapPin } from "lucide-react";
import { useState } from "react";
import { open_daw_manual } from "../api/outside";
import { pick_localized } from "../i18n/feature";
import { format_review_date } from "../i18n/format";
import { UiButton, UiInlineStatus } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import type { DawNavigationGuide } from "./dawNavigationCatalog";
import { production_plan_text } from "./productionPlanText";

/** Opens a guide's official manual page; a refusal shows one line under the block, cleared by the next click. */
export function useManualOpener(url: string) {
  const [failed, setFailed] = useState(false);
  const open = () => {
    setFailed(false);
    open_daw_manual(url).catch(() => setFailed(true));
  };
  return { failed, open };
}

export function ManualFooter({ language, reviewedOn, onOpen }: { language: AppLanguage; reviewedOn: string; onOpen: () => void }) {
  return (
    <footer className="production-manual-footer">
      <span>{production_plan_text(language, "manualReviewed", { date: format_review_date(reviewedOn, language) })}</span>
      <UiButton variant="ghost" className="production-manual-button" onClick={onOpen}>
        {production_plan_text(language, "officialManual")}
        <ExternalLink size={14} aria-hidden="true" />
      </UiButton>
    </footer>
  );
}

export function ManualOpenFailed({ language }: { language: AppLanguage }) {
  return (
    <UiInlineStatus tone="danger" role="status" className="production-manual-error">
      {production_plan_text(language, "manualOpenFailed")}
    </UiInlineStatus>
  );
}

export interface ProductionDawNavigationProps {
  language: AppLanguage;
  navigation: DawNavigationGuide;
}

/** Where an action is done in the step's DAW: the menu path, two steps and the official manual. */
export function ProductionDawNavigation({ language, navigation }: ProductionDawNavigationProps) {
  const manual = useManualOpener(navigation.officialSourceUrl);
  return (
    <section className="production-daw-navigation">
      <header>
        <MapPin size={15} aria-hidden="true" />
        <strong>{production_plan_text(language, "dawNavigation")}</strong>
        <span className="production-daw-path">{pick_localized(navigation.title, language)}</span>
      </header>
      <ol>
        {navigation.steps.map((step, i) => (
          <li key={i}>{pick_localized(step, language)}</li>
        ))}
      </ol>
      <ManualFooter language={language} reviewedOn={navigation.reviewedOn} onOpen={manual.open} />
      {manual.failed ? <ManualOpenFailed language={language} /> : null}
    </section>
  );
}
