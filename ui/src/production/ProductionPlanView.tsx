import { ArrowLeft, ChevronDown, FileAudio, ListTree, Route, Save } from "lucide-react";
import { useMemo, useRef } from "react";
import { UiButton, UiInlineStatus, useViewFocus } from "../shell/kit";
import type { StatusReporter } from "../shell/screenProps";
import type { MusicalInsightContext } from "./styleCues";
import { PRODUCTION_STAGES, type AppLanguage, type MusicalInsightSelection, type ProductionPlanSnapshot } from "../types/records";
import { creative_anchor_summary } from "./creativeContext";
import { MusicalInsightPicker } from "./MusicalInsightPicker";
import { ProductionCreativeAnchor } from "./ProductionCreativeAnchor";
import { ProductionHandoffPanel } from "./ProductionHandoffPanel";
import { ProductionNextStepCard } from "./ProductionNextStepCard";
import { ProductionPlanMapStep } from "./ProductionPlanMapStep";
import type { ProductionPersistenceMode } from "./ProductionProfileResult";
import { ProductionSaveSpinner } from "./ProductionSaveSpinner";
import { detect_plugin_platform, type PluginPlatform } from "./pluginCatalog";
import { production_stage_text } from "./productionOptions";
import { next_plan_steps, resolve_plan_steps } from "./productionPlan";
import { production_plan_text, type ProductionPlanTextKey } from "./productionPlanText";

export interface ProductionPlanViewProps {
  language: AppLanguage;
  plan: ProductionPlanSnapshot;
  persistenceMode: ProductionPersistenceMode;
  isSaving: boolean;
  isSaved: boolean;
  saveError: boolean;
  onBack: () => void;
  onSave: () => void;
  onRequestSaveToProject?: () => void;
  pluginPlatform?: PluginPlatform;
  musicalInsightContext?: MusicalInsightContext | null;
  onMusicalInsightChange: (selection: MusicalInsightSelection) => void;
  onStatusChange: StatusReporter;
}

/** The plan: the next three actions, the creative anchor, the style cue, the handoff and the map by stage. */
export function ProductionPlanView(props: ProductionPlanViewProps) {
  const { language, plan, persistenceMode, isSaving, isSaved, saveError, musicalInsightContext = null } = props;
  const pluginPlatform = props.pluginPlatform ?? detect_plugin_platform();
  const text = (key: ProductionPlanTextKey, values?: Record<string, string | number>) =>
    production_plan_text(language, key, values);
  const steps = useMemo(() => resolve_plan_steps(plan), [plan]);
  const next = useMemo(() => next_plan_steps(plan), [plan]);
  const summary = creative_anchor_summary(plan, language);
  const profile = plan.sourceProfile;
  const technical = profile.experienceLevel === "professional";
  const twoDaws = profile.workflowSplit.assignments.length === 2;
  const stages = PRODUCTION_STAGES.map((stage) => ({
    stage,
    steps: steps.filter((step) => step.knowledge.stage === stage),
  })).filter((group) => group.steps.length > 0);

  const rootRef = useRef<HTMLElement>(null);
  useViewFocus(rootRef, "plan");

  return (
    <section ref={rootRef} className="production-profile production-plan" aria-label={text("aria")} data-tour="production-plan">
      <header className="production-plan-header">
        <span className="production-plan-mark" aria-hidden="true">
          <Route size={22} />
        </span>
        <h2>{text("title")}</h2>
        <p className="production-plan-meta">
          {text("currentStage")} <strong>{production_stage_text(language, profile.productionStage).label}</strong>
        </p>
      </header>
      <section className="production-plan-next">
        <h3>{text("nextTitle")}</h3>
        <ol className="production-plan-next-grid">
          {next.map((step, i) => (
            <ProductionNextStepCard key={step.knowledgeId} index={i} language={language} step={step} showTechnicalDetails={technical} />
          ))}
        </ol>
      </section>
      <ProductionCreativeAnchor language={language} summary={summary} />
      {musicalInsightContext ? (
        <MusicalInsightPicker
          language={language}
          context={musicalInsightContext}
          selection={plan.musicalInsight ?? null}
          onChange={props.onMusicalInsightChange}
        />
      ) : null}
      <details className="production-plan-handoff-disclosure" open={technical}>
        <summary>
          <FileAudio size={17} aria-hidden="true" />
          <span>
            <strong>{text("handoffTitle")}</strong>
            <span>{twoDaws ? text("handoffTwoHint") : text("handoffSingleHint")}</span>
          </span>
          <ChevronDown size={16} className="production-chevron" aria-hidden="true" />
        </summary>
        <ProductionHandoffPanel language={language} profile={profile} onStatusChange={props.onStatusChange} />
      </details>
      <details className="production-plan-map" open={technical}>
        <summary>
          <ListTree size={17} aria-hidden="true" />
          <span>
            <strong>{text("fullMap")}</strong>
            <span>{text("fullMapHint", { count: steps.length })}</span>
          </span>
          <ChevronDown size={16} className="production-chevron" aria-hidden="true" />
        </summary>
        <div className="production-plan-stages">
          {stages.map((group) => (
            <section key={group.stage} className="production-plan-stage" data-stage={group.stage}>
              <header>
                <h4>{production_stage_text(language, group.stage).label}</h4>
                <span>{text("stageActions", { count: group.steps.length })}</span>
              </header>
              {group.steps.map((step) => (
                <ProductionPlanMapStep
                  key={step.knowledgeId}
                  language={language}
                  step={step}
                  pluginBudget={profile.pluginBudget}
                  pluginPlatform={pluginPlatform}
                />
              ))}
            </section>
          ))}
        </div>
      </details>
      {saveError ? (
        <UiInlineStatus tone="danger">{text("saveFailed")}</UiInlineStatus>
      ) : persistenceMode === "project" && isSaved ? (
        <UiInlineStatus tone="success">{text("saved")}</UiInlineStatus>
      ) : null}
      <footer className="production-result-actions production-plan-actions">
        <UiButton variant="ghost" onClick={props.onBack}>
          <ArrowLeft size={16} aria-hidden="true" />
          {text("back")}
        </UiButton>
        {persistenceMode === "standalone" ? (
          <UiButton variant="primary" onClick={() => props.onRequestSaveToProject?.()}>
            <Save size={16} aria-hidden="true" />
            {text("saveToProject")}
          </UiButton>
        ) : (
          <UiButton variant="primary" onClick={props.onSave} disabled={isSaving || isSaved} data-saving={isSaving || undefined}>
            {isSaving ? <ProductionSaveSpinner /> : <Save size={16} aria-hidden="true" />}
            {isSaving ? text("saving") : text("save")}
          </UiButton>
        )}
      </footer>
    </section>
  );
}
