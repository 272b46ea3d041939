import { ArrowRight, Compass, ListChecks, MonitorCog, Route, Target } from "lucide-react";
import { useRef } from "react";
import { UiButton, UiInlineStatus, useViewFocus } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import { production_wizard_text } from "./productionWizardText";

export interface ProductionIntroCardProps {
  language: AppLanguage;
  hasCreativeDirection: boolean;
  onStart: () => void;
}

/** The first view of a project without a profile: what the assistant does, and the button that starts it. */
export function ProductionIntroCard({ language, hasCreativeDirection, onStart }: ProductionIntroCardProps) {
  const text = (key: Parameters<typeof production_wizard_text>[1]) => production_wizard_text(language, key);
  const rootRef = useRef<HTMLElement>(null);
  useViewFocus(rootRef, "intro");
  return (
    <section ref={rootRef} className="production-profile production-profile-intro" aria-label={text("aria")} data-tour="production-profile">
      <span className="production-intro-mark" aria-hidden="true">
        <Route size={26} />
      </span>
      <div className="production-intro-copy">
        <p className="production-eyebrow">{text("eyebrow")}</p>
        <h2>{text("title")}</h2>
        <p>{text("subtitle")}</p>
      </div>
      <div className="production-intro-flow" aria-hidden="true">
        <span className="production-intro-flow-item">
          <Target size={16} />
          {text("introGoal")}
        </span>
        <ArrowRight size={14} className="production-intro-arrow" />
        <span className="production-intro-flow-item">
          <MonitorCog size={16} />
          {text("introDaw")}
        </span>
        <ArrowRight size={14} className="production-intro-arrow" />
        <span className="production-intro-flow-item">
          <ListChecks size={16} />
          {text("introPlan")}
        </span>
      </div>
      {hasCreativeDirection ? (
        <UiInlineStatus tone="info">
          <Compass size={15} aria-hidden="true" /> {text("foundationContext")}
        </UiInlineStatus>
      ) : null}
      <UiButton variant="primary" className="production-intro-action" onClick={onStart}>
        {text("introAction")}
        <ArrowRight size={16} aria-hidden="true" />
      </UiButton>
    </section>
  );
}
