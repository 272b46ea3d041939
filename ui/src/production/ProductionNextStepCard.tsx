import { MonitorCog } from "lucide-react";
import { pick_localized } from "../i18n/feature";
import type { AppLanguage } from "../types/records";
import { find_daw_navigation_guide } from "./dawNavigationCatalog";
import { WorkflowAreaIcon } from "./productionIcons";
import { production_daw_text, workflow_area_text } from "./productionOptions";
import type { ResolvedPlanStep } from "./productionPlan";
import { production_plan_text } from "./productionPlanText";

export interface ProductionNextStepCardProps {
  index: number;
  language: AppLanguage;
  step: ResolvedPlanStep;
  showTechnicalDetails: boolean;
}

/** One of the three next actions; the first is the one to do now. */
export function ProductionNextStepCard({ index, language, step, showTechnicalDetails }: ProductionNextStepCardProps) {
  const first = index === 0;
  const dawLabel = production_daw_text(language, step.dawId).label;
  const guide = find_daw_navigation_guide(step.dawId, step.knowledgeId);
  return (
    <li className="production-plan-step" data-priority={first ? "now" : "upcoming"}>
      <div className="production-plan-step-main">
        <span className="production-plan-step-visual" data-area={step.workflowArea} aria-hidden="true">
          <WorkflowAreaIcon area={step.workflowArea} size={20} />
          <span className="production-plan-order">{index + 1}</span>
        </span>
        <div className="production-plan-task-heading">
          <p className="production-plan-step-kicker">
            <span className="production-plan-tag" data-priority={first ? "now" : "next"}>
              {production_plan_text(language, first ? "stepNow" : "stepNext")}
            </span>
            {workflow_area_text(language, step.workflowArea).label}
          </p>
          <h4>{pick_localized(step.knowledge.title, language)}</h4>
          <p>{pick_localized(step.knowledge.outcome, language)}</p>
        </div>
      </div>
      <p className="production-plan-daw">
        <MonitorCog size={15} aria-hidden="true" />
        {production_plan_text(language, "daw")}
        <strong>{dawLabel}</strong>
      </p>
      <div className="production-plan-step-disclosures">
        <details className="production-plan-completion" open={showTechnicalDetails}>
          <summary>{production_plan_text(language, "completionPreview")}</summary>
          <p>{pick_localized(step.knowledge.completion, language)}</p>
        </details>
        {guide ? (
          <details className="production-plan-route-preview" open={showTechnicalDetails}>
            <summary>{production_plan_text(language, "showInDaw", { daw: dawLabel })}</summary>
            <strong>{pick_localized(guide.title, language)}</strong>
            <p>{production_plan_text(language, "dawPathHint")}</p>
          </details>
        ) : null}
      </div>
    </li>
  );
}
