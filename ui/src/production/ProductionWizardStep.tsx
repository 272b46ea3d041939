import { pick_localized, type LocalizedText } from "../i18n/feature";
import { UiInlineStatus } from "../shell/kit";
import type {
  AppLanguage,
  ProductionDawId,
  ProductionExperienceLevel,
  ProductionMaterialReadiness,
  ProductionPluginBudget,
  ProductionProjectIntent,
  ProductionStage,
  ProductionWorkflowArea,
} from "../types/records";
import { PRODUCTION_EXPERIENCE_LEVELS } from "../types/records";
import { ProductionChoiceGroup } from "./ProductionChoiceGroup";
import { ProductionOptionCard } from "./ProductionOptionCard";
import { ProductionOptionStep, ProductionStepHeader } from "./ProductionOptionStep";
import {
  NAMED_DAW_IDS,
  ProductionOptionsCatalog,
  allowed_materials,
  experience_level_text,
  material_readiness_text,
  plugin_budget_text,
  production_daw_text,
  required_workflow_areas,
  split_is_valid,
  workflow_area_text,
} from "./productionOptions";
import type { ProductionWizardDraft } from "./productionProfile";
import type { ProductionDawCount, ProductionWizardStepId } from "./productionWizard";
import { production_wizard_text, type ProductionWizardTextKey } from "./productionWizardText";

type DescribedRow = { id: string; label: LocalizedText; description: LocalizedText };

export interface ProductionWizardStepProps {
  language: AppLanguage;
  step: ProductionWizardStepId;
  draft: ProductionWizardDraft;
  dawMode: ProductionDawCount;
  onIntentChange: (intent: ProductionProjectIntent) => void;
  onStageChange: (stage: ProductionStage) => void;
  onDawModeChange: (mode: ProductionDawCount) => void;
  onPrimaryDawChange: (dawId: ProductionDawId) => void;
  onSecondaryDawChange: (dawId: ProductionDawId) => void;
  onAreaAssignment: (area: ProductionWorkflowArea, dawId: ProductionDawId) => void;
  onExperienceChange: (level: ProductionExperienceLevel) => void;
  onMaterialChange: (material: ProductionMaterialReadiness) => void;
  onPluginBudgetChange: (budget: ProductionPluginBudget) => void;
}

/** The panel of one wizard step; the workspace owns the draft and applies every reported change. */
export function ProductionWizardStep(props: ProductionWizardStepProps) {
  const { language, step, draft } = props;
  const text = (key: ProductionWizardTextKey) => production_wizard_text(language, key);
  const localized = (rows: readonly DescribedRow[]) =>
    rows.map((row) => ({
      id: row.id,
      label: pick_localized(row.label, language),
      description: pick_localized(row.description, language),
    }));

  switch (step) {
    case "intent":
      return (
        <ProductionOptionStep
          eyebrow={text("intentEyebrow")}
          title={text("intentTitle")}
          body={text("intentBody")}
          columns={3}
          options={localized(ProductionOptionsCatalog.projectIntents)}
          selected={draft.projectIntent}
          onSelect={(id) => props.onIntentChange(id as ProductionProjectIntent)}
        />
      );
    case "stage":
      return (
        <ProductionOptionStep
          eyebrow={text("stageEyebrow")}
          title={text("stageTitle")}
          body={text("stageBody")}
          columns={4}
          options={localized(ProductionOptionsCatalog.productionStages)}
          selected={draft.productionStage}
          onSelect={(id) => props.onStageChange(id as ProductionStage)}
        />
      );
    case "daw":
      return <DawStep {...props} />;
    case "split":
      return <SplitStep {...props} />;
    default:
      return <ContextStep {...props} />;
  }
}

function DawStep(props: ProductionWizardStepProps) {
  const { language, draft, dawMode, onDawModeChange, onPrimaryDawChange, onSecondaryDawChange } = props;
  const text = (key: ProductionWizardTextKey) => production_wizard_text(language, key);
  const card = (dawId: ProductionDawId) => {
    const option = production_daw_text(language, dawId);
    return (
      <ProductionOptionCard
        key={dawId}
        group="primary-daw"
        id={dawId}
        label={option.label}
        description={option.description}
        selected={draft.primaryDawId === dawId}
        onSelect={(id) => onPrimaryDawChange(id as ProductionDawId)}
      />
    );
  };
  const modes: { mode: ProductionDawCount; label: string }[] = [
    { mode: 1, label: text("oneDaw") },
    { mode: 2, label: text("twoDaws") },
  ];
  return (
    <section className="production-step">
      <ProductionStepHeader eyebrow={text("primaryDaw")} title={text("dawTitle")} body={text("dawBody")} />
      <div className="production-daw-layout">
        <fieldset className="production-choice-fieldset">
          <legend>{text("primaryDaw")}</legend>
          <div className="production-option-grid" data-columns={2}>
            {NAMED_DAW_IDS.map(card)}
          </div>
          <div className="production-daw-fallback">{card("other")}</div>
        </fieldset>
        <fieldset className="production-choice-fieldset">
          <legend>{text("dawCount")}</legend>
          <div className="production-mode-control">
            {modes.map(({ mode, label }) => (
              <button
                key={mode}
                type="button"
                className="production-mode-button"
                data-selected={dawMode === mode}
                aria-pressed={dawMode === mode}
                onClick={() => onDawModeChange(mode)}
              >
                {label}
              </button>
            ))}
          </div>
          {dawMode === 2 && draft.primaryDawId !== null ? (
            <label className="production-secondary-daw">
              <span>{text("secondaryDaw")}</span>
              <select
                value={draft.secondaryDawId ?? ""}
                onChange={(event) => onSecondaryDawChange(event.target.value as ProductionDawId)}
              >
                {draft.secondaryDawId === null ? <option value="" disabled /> : null}
                {ProductionOptionsCatalog.daws
                  .filter((daw) => daw.id !== draft.primaryDawId)
                  .map((daw) => (
                    <option key={daw.id} value={daw.id}>
                      {pick_localized(daw.label, language)}
                    </option>
                  ))}
              </select>
            </label>
          ) : null}
        </fieldset>
      </div>
    </section>
  );
}

function SplitStep({ language, draft, dawMode, onAreaAssignment }: ProductionWizardStepProps) {
  const text = (key: ProductionWizardTextKey) => production_wizard_text(language, key);
  const areas = draft.projectIntent !== null ? required_workflow_areas(draft.projectIntent) : [];
  const daws = [draft.primaryDawId, dawMode === 2 ? draft.secondaryDawId : null].filter(
    (dawId): dawId is ProductionDawId => dawId !== null,
  );
  const owner = (area: ProductionWorkflowArea) =>
    dawMode === 2 && draft.secondaryDawId !== null && draft.secondaryAreas.includes(area)
      ? draft.secondaryDawId
      : draft.primaryDawId;
  return (
    <section className="production-step">
      <ProductionStepHeader eyebrow={text("workflowMap")} title={text("splitTitle")} body={text("splitBody")} />
      <ul className="production-split-list">
        {areas.map((area) => {
          const option = workflow_area_text(language, area);
          return (
            <li key={area} className="production-split-row">
              <span className="production-split-area">
                <strong>{option.label}</strong>
                <span>{option.description}</span>
              </span>
              <span className="production-split-owners" role="group" aria-label={option.label}>
                {daws.map((dawId) => {
                  const pressed = owner(area) === dawId;
                  return (
                    <button
                      key={dawId}
                      type="button"
                      className="production-split-button"
                      data-selected={pressed}
                      aria-pressed={pressed}
                      onClick={() => onAreaAssignment(area, dawId)}
                    >
                      {production_daw_text(language, dawId).label}
                    </button>
                  );
                })}
              </span>
            </li>
          );
        })}
      </ul>
      {!split_is_valid(areas, new Set(draft.secondaryAreas), dawMode) ? (
        <UiInlineStatus tone="warning">{text("splitError")}</UiInlineStatus>
      ) : null}
    </section>
  );
}

function ContextStep({
  language,
  draft,
  onExperienceChange,
  onMaterialChange,
  onPluginBudgetChange,
}: ProductionWizardStepProps) {
  const text = (key: ProductionWizardTextKey) => production_wizard_text(language, key);
  const materials: ProductionMaterialReadiness[] =
    draft.projectIntent !== null ? allowed_materials(draft.projectIntent) : ["not-yet"];
  return (
    <section className="production-step">
      <ProductionStepHeader eyebrow={text("contextEyebrow")} title={text("contextTitle")} body={text("contextBody")} />
      <div className="production-context-groups">
        <ProductionChoiceGroup
          legend={text("experience")}
          name="experience"
          options={PRODUCTION_EXPERIENCE_LEVELS.map((level) => ({ id: level, label: experience_level_text(language, level) }))}
          selected={draft.experienceLevel}
          onSelect={(id) => onExperienceChange(id as ProductionExperienceLevel)}
        />
        <ProductionChoiceGroup
          legend={text("materials")}
          name="materials"
          options={materials.map((material) => ({ id: material, label: material_readiness_text(language, material) }))}
          selected={draft.materialReadiness}
          onSelect={(id) => onMaterialChange(id as ProductionMaterialReadiness)}
        />
        <ProductionChoiceGroup
          legend={text("pluginBudget")}
          name="plugin-budget"
          options={ProductionOptionsCatalog.pluginBudgets.map((budget) => ({
            id: budget.id,
            label: plugin_budget_text(language, budget.id).label,
          }))}
          selected={draft.pluginBudget}
          onSelect={(id) => onPluginBudgetChange(id as ProductionPluginBudget)}
        />
      </div>
    </section>
  );
}
