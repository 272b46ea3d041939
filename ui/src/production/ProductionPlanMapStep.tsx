import { ChevronDown } from "lucide-react";
import { pick_localized } from "../i18n/feature";
import type { AppLanguage, ProductionPluginBudget } from "../types/records";
import { find_daw_navigation_guide } from "./dawNavigationCatalog";
import { ProductionDawNavigation } from "./ProductionDawNavigation";
import { ProductionPluginGuide } from "./ProductionPluginGuide";
import type { PluginPlatform } from "./pluginCatalog";
import { WorkflowAreaIcon } from "./productionIcons";
import { production_daw_text, workflow_area_text } from "./productionOptions";
import type { ResolvedPlanStep } from "./productionPlan";
import { production_plan_text } from "./productionPlanText";

export interface ProductionPlanMapStepProps {
  language: AppLanguage;
  step: ResolvedPlanStep;
  pluginBudget: ProductionPluginBudget;
  pluginPlatform: PluginPlatform;
}

/**
 * One action of the full map: its result, the way to approach it, where it is done and with which tools.
 * Each label stands on its own line in its own style above its text, so a label never reads as the first
 * words of the sentence it introduces.
 */
export function ProductionPlanMapStep({ language, step, pluginBudget, pluginPlatform }: ProductionPlanMapStepProps) {
  const guide = find_daw_navigation_guide(step.dawId, step.knowledgeId);
  return (
    <details className="production-plan-map-step" data-area={step.workflowArea}>
      <summary>
        <WorkflowAreaIcon area={step.workflowArea} size={16} />
        <span className="production-plan-map-title">
          <strong>{pick_localized(step.knowledge.title, language)}</strong>
          <span>
            {workflow_area_text(language, step.workflowArea).label} · {production_daw_text(language, step.dawId).label}
          </span>
        </span>
        <ChevronDown size={16} className="production-chevron" aria-hidden="true" />
      </summary>
      <div className="production-plan-map-body">
        <div className="production-plan-map-field">
          <strong className="production-plan-map-label">{production_plan_text(language, "outcome")}</strong>
          <p>{pick_localized(step.knowledge.outcome, language)}</p>
        </div>
        <div className="production-plan-map-field">
          <strong className="production-plan-map-label">{production_plan_text(language, "how")}</strong>
          <ul>
            {step.knowledge.guidance.map((hint, i) => (
              <li key={i}>{pick_localized(hint, language)}</li>
            ))}
          </ul>
        </div>
        {guide ? <ProductionDawNavigation language={language} navigation={guide} /> : null}
        <ProductionPluginGuide language={language} step={step} budget={pluginBudget} platform={pluginPlatform} />
        <div className="production-plan-map-field">
          <strong className="production-plan-map-label">{production_plan_text(language, "completion")}</strong>
          <p>{pick_localized(step.knowledge.completion, language)}</p>
        </div>
      </div>
    </details>
  );
}
