import { ArrowRight, Compass, Pencil, RotateCcw, Save, SlidersHorizontal } from "lucide-react";
import { useRef } from "react";
import { UiButton, UiInlineStatus, useViewFocus } from "../shell/kit";
import type { AppLanguage, ProductionProfileSnapshot } from "../types/records";
import { ProductionSaveSpinner } from "./ProductionSaveSpinner";
import {
  experience_level_text,
  material_readiness_text,
  plugin_budget_text,
  production_daw_text,
  production_stage_text,
  project_intent_text,
  workflow_area_text,
} from "./productionOptions";
import { production_plan_text } from "./productionPlanText";
import { production_wizard_text, type ProductionWizardTextKey } from "./productionWizardText";

export type ProductionPersistenceMode = "project" | "standalone";

export interface ProductionProfileResultProps {
  language: AppLanguage;
  profile: ProductionProfileSnapshot;
  hasCreativeDirection: boolean;
  persistenceMode: ProductionPersistenceMode;
  isSaving: boolean;
  isSaved: boolean;
  saveError: boolean;
  onEdit: () => void;
  onRestart: () => void;
  onSave: () => void;
  onBuildPlan: () => void;
  onRequestSaveToProject?: () => void;
}

/** The finished profile in summary, with the DAW map and the way on: save it, or build the plan. */
export function ProductionProfileResult(props: ProductionProfileResultProps) {
  const { language, profile, hasCreativeDirection, persistenceMode, isSaving, isSaved, saveError } = props;
  const text = (key: ProductionWizardTextKey) => production_wizard_text(language, key);
  const rootRef = useRef<HTMLElement>(null);
  useViewFocus(rootRef, "result");
  const assignments = profile.workflowSplit.assignments;
  const rows: [string, string][] = [
    [text("intentTitle"), project_intent_text(language, profile.projectIntent).label],
    [text("currentStage"), production_stage_text(language, profile.productionStage).label],
    [text("experienceSummary"), experience_level_text(language, profile.experienceLevel)],
    [text("materialSummary"), material_readiness_text(language, profile.materialReadiness)],
    [text("pluginSummary"), plugin_budget_text(language, profile.pluginBudget).label],
  ];
  const buildButton = (
    <UiButton variant="primary" onClick={props.onBuildPlan}>
      {production_plan_text(language, "build")}
      <ArrowRight size={16} aria-hidden="true" />
    </UiButton>
  );
  return (
    <section ref={rootRef} className="production-profile production-profile-result" aria-label={text("aria")} data-tour="production-profile">
      <header className="production-result-header">
        <span className="production-result-mark" aria-hidden="true">
          <SlidersHorizontal size={22} />
        </span>
        <div>
          <p className="production-eyebrow">{text("resultEyebrow")}</p>
          <h2>{text("resultTitle")}</h2>
          <p>{text("resultBody")}</p>
        </div>
      </header>
      <dl className="production-result-summary">
        {rows.map(([label, value]) => (
          <div key={label} className="production-result-row">
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      <section className="production-workflow-map" aria-labelledby="production-workflow-map-title">
        <p className="production-eyebrow" aria-hidden="true">
          {text("workflowMap")}
        </p>
        <h3 id="production-workflow-map-title">{text("workflowMap")}</h3>
        <p>{assignments.length === 1 ? text("oneDawHint") : text("twoDawHint")}</p>
        <div className="production-workflow-lanes">
          {assignments.map((assignment, lane) => (
            <div key={assignment.dawId} className="production-workflow-lane" data-lane={lane + 1}>
              <strong>{production_daw_text(language, assignment.dawId).label}</strong>
              <ol>
                {assignment.areas.map((area, i) => (
                  <li key={area}>
                    <span className="production-workflow-number" aria-hidden="true">
                      {i + 1}
                    </span>
                    {workflow_area_text(language, area).label}
                  </li>
                ))}
              </ol>
            </div>
          ))}
        </div>
      </section>
      <div className="production-direction-context">
        <Compass size={16} aria-hidden="true" />
        <span>{text("direction")}</span>
        <strong>{hasCreativeDirection ? text("foundationContext") : text("noDirection")}</strong>
      </div>
      {saveError ? (
        <UiInlineStatus tone="danger">{text("saveFailed")}</UiInlineStatus>
      ) : persistenceMode === "project" && isSaved ? (
        <UiInlineStatus tone="success">{text("saved")}</UiInlineStatus>
      ) : null}
      <footer className="production-result-actions">
        <UiButton variant="ghost" onClick={props.onEdit}>
          <Pencil size={15} aria-hidden="true" />
          {text("edit")}
        </UiButton>
        <UiButton variant="ghost" onClick={props.onRestart}>
          <RotateCcw size={15} aria-hidden="true" />
          {text("restart")}
        </UiButton>
        {persistenceMode === "standalone" ? (
          <div className="production-result-primary-actions">
            <UiButton variant="ghost" onClick={() => props.onRequestSaveToProject?.()}>
              <Save size={15} aria-hidden="true" />
              {text("noProjectSave")}
            </UiButton>
            {buildButton}
          </div>
        ) : isSaved ? (
          buildButton
        ) : (
          <UiButton variant="primary" onClick={props.onSave} disabled={isSaving} data-saving={isSaving || undefined}>
            {isSaving ? <ProductionSaveSpinner /> : <Save size={16} aria-hidden="true" />}
            {isSaving ? text("saving") : text("save")}
          </UiButton>
        )}
      </footer>
    </section>
  );
}
