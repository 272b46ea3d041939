// The wizard's steps and the rules by which a step panel's report changes the draft. The workspace owns
// the draft and the DAW count and applies these; each function returns a new draft.
import type {
  ProductionDawId,
  ProductionExperienceLevel,
  ProductionMaterialReadiness,
  ProductionPluginBudget,
  ProductionProjectIntent,
  ProductionStage,
  ProductionWorkflowArea,
} from "../types/records";
import type { ProductionWizardDraft } from "./productionProfile";
import {
  allowed_materials,
  default_secondary_areas,
  first_other_daw,
  required_workflow_areas,
  split_is_valid,
} from "./productionOptions";

export type ProductionWizardStepId = "intent" | "stage" | "daw" | "split" | "context";
export type ProductionDawCount = 1 | 2;

export function wizard_steps(dawCount: number): ProductionWizardStepId[] {
  return dawCount === 2 ? ["intent", "stage", "daw", "split", "context"] : ["intent", "stage", "daw", "context"];
}

/** The step at `index`; an index past the end reads as the last step, "context". */
export function wizard_step_at(index: number, dawCount: number): ProductionWizardStepId {
  return wizard_steps(dawCount)[index] ?? "context";
}

export function wizard_step_complete(
  step: ProductionWizardStepId | string,
  draft: ProductionWizardDraft,
  dawCount: number,
): boolean {
  switch (step) {
    case "intent":
      return draft.projectIntent !== null;
    case "stage":
      return draft.productionStage !== null;
    case "daw":
      return (
        draft.primaryDawId !== null &&
        (dawCount !== 2 || (draft.secondaryDawId !== null && draft.secondaryDawId !== draft.primaryDawId))
      );
    case "split":
      return (
        draft.projectIntent !== null &&
        split_is_valid(required_workflow_areas(draft.projectIntent), new Set(draft.secondaryAreas), dawCount)
      );
    default:
      return draft.experienceLevel !== null && draft.materialReadiness !== null && draft.pluginBudget !== null;
  }
}

export function choose_intent(
  draft: ProductionWizardDraft,
  intent: ProductionProjectIntent,
  dawCount: number,
): ProductionWizardDraft {
  const material = draft.materialReadiness;
  return {
    ...draft,
    projectIntent: intent,
    materialReadiness: material === null || allowed_materials(intent).includes(material) ? material : "not-yet",
    secondaryAreas: dawCount === 2 ? default_secondary_areas(intent) : [],
  };
}

export function choose_stage(draft: ProductionWizardDraft, stage: ProductionStage): ProductionWizardDraft {
  return { ...draft, productionStage: stage };
}

export function choose_secondary_daw(draft: ProductionWizardDraft, dawId: ProductionDawId): ProductionWizardDraft {
  return { ...draft, secondaryDawId: dawId };
}

export function choose_experience(draft: ProductionWizardDraft, level: ProductionExperienceLevel): ProductionWizardDraft {
  return { ...draft, experienceLevel: level };
}

export function choose_material(
  draft: ProductionWizardDraft,
  material: ProductionMaterialReadiness,
): ProductionWizardDraft {
  return { ...draft, materialReadiness: material };
}

export function choose_plugin_budget(draft: ProductionWizardDraft, budget: ProductionPluginBudget): ProductionWizardDraft {
  return { ...draft, pluginBudget: budget };
}

export function choose_primary_daw(
  draft: ProductionWizardDraft,
  dawId: ProductionDawId,
  dawCount: number,
): ProductionWizardDraft {
  if (dawCount !== 2) return { ...draft, primaryDawId: dawId, secondaryDawId: null };
  const keep = draft.secondaryDawId !== null && draft.secondaryDawId !== dawId;
  return { ...draft, primaryDawId: dawId, secondaryDawId: keep ? draft.secondaryDawId : first_other_daw(dawId) };
}

export function set_daw_count(draft: ProductionWizardDraft, dawCount: ProductionDawCount): ProductionWizardDraft {
  if (dawCount === 1) return { ...draft, secondaryDawId: null, secondaryAreas: [] };
  const primary = draft.primaryDawId ?? "fl-studio";
  return {
    ...draft,
    primaryDawId: primary,
    secondaryDawId: first_other_daw(primary),
    secondaryAreas: draft.projectIntent !== null ? default_secondary_areas(draft.projectIntent) : [],
  };
}

/** Gives an area to one of the two DAWs; the second DAW's areas keep the order in which they were given. */
export function assign_area(
  draft: ProductionWizardDraft,
  area: ProductionWorkflowArea,
  dawId: ProductionDawId,
): ProductionWizardDraft {
  if (draft.secondaryDawId === null) return draft;
  if (dawId === draft.secondaryDawId) {
    return draft.secondaryAreas.includes(area) ? draft : { ...draft, secondaryAreas: [...draft.secondaryAreas, area] };
  }
  if (dawId === draft.primaryDawId) {
    return { ...draft, secondaryAreas: draft.secondaryAreas.filter((held) => held !== area) };
  }
  return draft;
}
