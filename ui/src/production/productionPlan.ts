// The production plan: the catalog's actions for a profile's intent, each on the DAW that owns its area.
import {
  PRODUCTION_STAGES,
  type ProductionPlanSnapshot,
  type ProductionPlanStepSnapshot,
  type ProductionProfileSnapshot,
} from "../types/records";
import type { CreativeBriefDraft } from "./creativeContext";
import { creative_context_from_brief, creative_context_problems, same_creative_context } from "./creativeContext";
import {
  ProductionKnowledgeCatalog,
  find_knowledge_entry,
  validate_knowledge_catalog,
  type ProductionKnowledgeEntry,
} from "./knowledgeCatalog";
import { production_profile_problems } from "./productionProfile";
import { is_style_cue_id } from "./styleCues";

export const PLAN_MIN_STEPS = 3;
export const PLAN_MAX_STEPS = 48;
export const MAX_HISTORY_ENTRY_ID_LENGTH = 256;

export interface ResolvedPlanStep extends ProductionPlanStepSnapshot {
  knowledge: ProductionKnowledgeEntry;
}

/** A copy with its own assignment and area lists, so a plan never shares a list with its profile. */
export function copy_production_profile(profile: ProductionProfileSnapshot): ProductionProfileSnapshot {
  return {
    profileVersion: profile.profileVersion,
    projectIntent: profile.projectIntent,
    productionStage: profile.productionStage,
    workflowSplit: {
      assignments: profile.workflowSplit.assignments.map((assignment) => ({
        dawId: assignment.dawId,
        areas: [...assignment.areas],
      })),
    },
    pluginBudget: profile.pluginBudget,
    experienceLevel: profile.experienceLevel,
    materialReadiness: profile.materialReadiness,
  };
}

function plan_steps_for(profile: ProductionProfileSnapshot): ProductionPlanStepSnapshot[] {
  const steps: ProductionPlanStepSnapshot[] = [];
  for (const entry of ProductionKnowledgeCatalog.entries) {
    if (!entry.appliesToIntents.includes(profile.projectIntent)) continue;
    const owner = profile.workflowSplit.assignments.find((assignment) => assignment.areas.includes(entry.workflowArea));
    if (!owner) throw new Error(`Workflow area ${entry.workflowArea} has no DAW assignment.`);
    steps.push({ knowledgeId: entry.id, workflowArea: entry.workflowArea, dawId: owner.dawId });
  }
  return steps;
}

export function generate_production_plan(
  profile: ProductionProfileSnapshot,
  brief: CreativeBriefDraft | null = null,
): ProductionPlanSnapshot {
  const problems = production_profile_problems(profile);
  if (problems.length > 0) throw new Error(`Invalid production profile: ${problems.join("; ")}`);
  const catalogIssues = validate_knowledge_catalog(ProductionKnowledgeCatalog);
  if (catalogIssues.length > 0) {
    throw new Error(
      `Invalid production knowledge catalog: ${catalogIssues.map((issue) => `${issue.path}: ${issue.message}`).join("; ")}`,
    );
  }
  return {
    planVersion: 1,
    knowledgeCatalogVersion: 1,
    sourceProfile: copy_production_profile(profile),
    creativeContext: creative_context_from_brief(brief),
    steps: plan_steps_for(profile),
  };
}

const is_plain_object = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** Every reason a value is not a valid plan; empty for a valid one. */
export function production_plan_problems(value: unknown): string[] {
  if (!is_plain_object(value)) return ["plan: expected an object"];
  const problems: string[] = [];
  if (value.planVersion !== 1) problems.push("planVersion: unsupported version");
  if (value.knowledgeCatalogVersion !== 1) problems.push("knowledgeCatalogVersion: unsupported version");
  const source = value.sourceProfile;
  if (is_plain_object(source)) {
    problems.push(...production_profile_problems(source).map((problem) => `sourceProfile.${problem}`));
  } else {
    problems.push("sourceProfile: expected an object");
  }
  const steps = value.steps;
  if (!Array.isArray(steps) || steps.length < PLAN_MIN_STEPS || steps.length > PLAN_MAX_STEPS) {
    problems.push(`steps: expected ${PLAN_MIN_STEPS}-${PLAN_MAX_STEPS} entries`);
  }
  if (value.creativeContext !== null) {
    if (!is_plain_object(value.creativeContext)) problems.push("creativeContext: expected an object or null");
    else problems.push(...creative_context_problems(value.creativeContext));
  }
  const insight = value.musicalInsight;
  if (insight !== undefined && insight !== null) {
    if (!is_plain_object(insight)) {
      problems.push("musicalInsight: expected an object");
    } else {
      const id = insight.sourceHistoryEntryId;
      if (typeof id !== "string" || id.trim() === "" || [...id].length > MAX_HISTORY_ENTRY_ID_LENGTH) {
        problems.push("musicalInsight.sourceHistoryEntryId: invalid history entry ID");
      }
      if (!is_style_cue_id(insight.styleCueId)) problems.push("musicalInsight.styleCueId: unknown style cue");
    }
  }
  if (problems.length === 0) {
    const expected = plan_steps_for(source as ProductionProfileSnapshot);
    if (!same_steps(steps as unknown[], expected)) problems.push("steps: plan does not match the source profile and catalog");
  }
  return problems;
}

function same_steps(steps: unknown[], expected: readonly ProductionPlanStepSnapshot[]): boolean {
  return (
    steps.length === expected.length &&
    steps.every((step, i) => {
      if (!is_plain_object(step)) return false;
      const want = expected[i];
      return step.knowledgeId === want.knowledgeId && step.workflowArea === want.workflowArea && step.dawId === want.dawId;
    })
  );
}

export function same_production_profile(a: ProductionProfileSnapshot, b: ProductionProfileSnapshot): boolean {
  const left = a.workflowSplit.assignments;
  const right = b.workflowSplit.assignments;
  return (
    a.profileVersion === b.profileVersion &&
    a.projectIntent === b.projectIntent &&
    a.productionStage === b.productionStage &&
    a.pluginBudget === b.pluginBudget &&
    a.experienceLevel === b.experienceLevel &&
    a.materialReadiness === b.materialReadiness &&
    left.length === right.length &&
    left.every(
      (assignment, i) =>
        assignment.dawId === right[i].dawId &&
        assignment.areas.length === right[i].areas.length &&
        assignment.areas.every((area, j) => area === right[i].areas[j]),
    )
  );
}

/** Whether a stored plan is valid and still follows the profile and the brief's foundation direction. */
export function is_plan_current(
  plan: unknown,
  profile: ProductionProfileSnapshot,
  brief: CreativeBriefDraft | null,
): plan is ProductionPlanSnapshot {
  if (production_plan_problems(plan).length > 0) return false;
  const valid = plan as ProductionPlanSnapshot;
  if (!same_production_profile(valid.sourceProfile, profile)) return false;
  return valid.creativeContext === null || same_creative_context(valid.creativeContext, creative_context_from_brief(brief));
}

export function resolve_plan_steps(plan: ProductionPlanSnapshot): ResolvedPlanStep[] {
  return plan.steps.map((step) => {
    const knowledge = find_knowledge_entry(step.knowledgeId);
    if (!knowledge) throw new Error(`Unknown production knowledge entry: ${step.knowledgeId}.`);
    return { ...step, knowledge };
  });
}

/** The first three actions from the profile's current stage on, in plan order. */
export function next_plan_steps(plan: ProductionPlanSnapshot): ResolvedPlanStep[] {
  const rank = PRODUCTION_STAGES.indexOf(plan.sourceProfile.productionStage);
  return resolve_plan_steps(plan)
    .filter((step) => PRODUCTION_STAGES.indexOf(step.knowledge.stage) >= rank)
    .slice(0, 3);
}
