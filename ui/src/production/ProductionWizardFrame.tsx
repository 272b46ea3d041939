import { ArrowLeft, ArrowRight, Check } from "lucide-react";
import { useRef } from "react";
import { UiButton, UiName, useViewFocus } from "../shell/kit";
import { useSteppedMotion } from "../shell/useSteppedMotion";
import type { AppLanguage } from "../types/records";
import type { ProductionWizardDraft } from "./productionProfile";
import { ProductionWizardStep, type ProductionWizardStepProps } from "./ProductionWizardStep";
import { wizard_step_at, wizard_step_complete, wizard_steps, type ProductionDawCount } from "./productionWizard";
import { production_wizard_text } from "./productionWizardText";
import { progress_pulse_motion } from "./progressPulseMotion";

export type ProductionWizardChanges = Omit<ProductionWizardStepProps, "language" | "step" | "draft" | "dawMode">;

export interface ProductionWizardFrameProps {
  language: AppLanguage;
  projectName: string;
  draft: ProductionWizardDraft;
  dawCount: ProductionDawCount;
  stepIndex: number;
  changes: ProductionWizardChanges;
  /** Back on the first step: leave the wizard. */
  onLeave: () => void;
  onStepChange: (index: number) => void;
  onFinish: () => void;
}

/** The wizard around the step panels: the header with the step count, the rail, and the footer buttons. */
export function ProductionWizardFrame(props: ProductionWizardFrameProps) {
  const { language, projectName, draft, dawCount, stepIndex, changes } = props;
  const text = (key: Parameters<typeof production_wizard_text>[1], values?: Record<string, number>) =>
    production_wizard_text(language, key, values);
  const steps = wizard_steps(dawCount);
  const index = Math.min(stepIndex, steps.length - 1);
  const step = wizard_step_at(stepIndex, dawCount);
  const last = index === steps.length - 1;
  const complete = wizard_step_complete(step, draft, dawCount);
  // A new step replaces the one Continue answered: the focus goes to the new step's question, also from
  // Continue, which stays (busy until the step is answered) at the foot of a step that may be long.
  const rootRef = useRef<HTMLElement>(null);
  useViewFocus(rootRef, step, ".production-step-title", { fromInside: true });
  // The pulse starts over on the mark of each new step.
  const barRef = useRef<HTMLOListElement>(null);
  useSteppedMotion(barRef, progress_pulse_motion, index);
  return (
    <section ref={rootRef} className="production-profile production-profile-wizard" aria-label={text("aria")} data-tour="production-profile">
      <header className="production-profile-header">
        <div>
          <p className="production-eyebrow">{text("eyebrow")}</p>
          <h2>
            <UiName>{projectName}</UiName>
          </h2>
        </div>
        <span className="production-step-count">{text("stepProgress", { current: index + 1, total: steps.length })}</span>
      </header>
      <ol ref={barRef} className="production-step-progress" aria-hidden="true">
        {steps.map((id, i) => (
          <li key={id} data-state={i < index ? "complete" : i === index ? "active" : "upcoming"} />
        ))}
      </ol>
      <ProductionWizardStep language={language} step={step} draft={draft} dawMode={dawCount} {...changes} />
      <footer className="production-profile-footer">
        <UiButton variant="ghost" onClick={() => (index === 0 ? props.onLeave() : props.onStepChange(index - 1))}>
          <ArrowLeft size={16} aria-hidden="true" />
          {text("back")}
        </UiButton>
        <UiButton
          variant="primary"
          disabled={!complete}
          onClick={() => (last ? props.onFinish() : props.onStepChange(index + 1))}
        >
          {last ? text("finish") : text("next")}
          {last ? <Check size={16} aria-hidden="true" /> : <ArrowRight size={16} aria-hidden="true" />}
        </UiButton>
      </footer>
    </section>
  );
}
