// The rules of a valid production profile, the same rules the store enforces before saving one, and the
// conversions between a profile and the wizard's working answers.
import {
  PRODUCTION_DAW_IDS,
  PRODUCTION_EXPERIENCE_LEVELS,
  PRODUCTION_MATERIAL_READINESS,
  PRODUCTION_PLUGIN_BUDGETS,
  PRODUCTION_PROJECT_INTENTS,
  PRODUCTION_STAGES,
  PRODUCTION_WORKFLOW_AREAS,
  type ProductionDawId,
  type ProductionExperienceLevel,
  type ProductionMaterialReadiness,
  type ProductionPluginBudget,
  type ProductionProfileSnapshot,
  type ProductionProjectIntent,
  type ProductionStage,
  type ProductionWorkflowArea,
  type ProductionWorkflowSplit,
} from "../types/records";
import { allowed_materials, find_project_intent_option, single_daw_split, two_daw_split } from "./productionOptions";

export type ProductionProfileIssueCode =
  | "type"
  | "version"
  | "unknown"
  | "count"
  | "empty"
  | "duplicate"
  | "missing"
  | "unexpected";

export interface ProductionProfileIssue {
  code: ProductionProfileIssueCode;
  path: string;
  message: string;
}

/** The wizard's working answers; every single value may be unset while the wizard runs. */
export interface ProductionWizardDraft {
  projectIntent: ProductionProjectIntent | null;
  productionStage: ProductionStage | null;
  primaryDawId: ProductionDawId | null;
  secondaryDawId: ProductionDawId | null;
  secondaryAreas: ProductionWorkflowArea[];
  pluginBudget: ProductionPluginBudget | null;
  experienceLevel: ProductionExperienceLevel | null;
  materialReadiness: ProductionMaterialReadiness | null;
}

export function empty_wizard_draft(): ProductionWizardDraft {
  return {
    projectIntent: null,
    productionStage: null,
    primaryDawId: null,
    secondaryDawId: null,
    secondaryAreas: [],
    pluginBudget: null,
    experienceLevel: null,
    materialReadiness: null,
  };
}

type Record_ = Record<string, unknown>;

const is_object = (value: unknown): value is Record_ => typeof value === "object" && value !== null;
const is_plain_object = (value: unknown): value is Record_ => is_object(value) && !Array.isArray(value);
const is_one_of = <T extends string>(values: readonly T[], value: unknown): value is T =>
  typeof value === "string" && (values as readonly string[]).includes(value);
const unknown_value = (value: unknown) => `Unknown value: ${String(value)}.`;

export function list_production_profile_issues(value: unknown): ProductionProfileIssue[] {
  const issues: ProductionProfileIssue[] = [];
  const add = (code: ProductionProfileIssueCode, path: string, message: string) => issues.push({ code, path, message });
  if (!is_object(value)) {
    add("type", "profile", "Production profile must be an object.");
    return issues;
  }
  if (value.profileVersion !== 1) add("version", "profileVersion", "Expected production profile version 1.");
  if (!is_one_of(PRODUCTION_PROJECT_INTENTS, value.projectIntent)) {
    add("unknown", "projectIntent", unknown_value(value.projectIntent));
  }
  if (!is_one_of(PRODUCTION_STAGES, value.productionStage)) {
    add("unknown", "productionStage", unknown_value(value.productionStage));
  }
  if (!is_one_of(PRODUCTION_PLUGIN_BUDGETS, value.pluginBudget)) {
    add("unknown", "pluginBudget", unknown_value(value.pluginBudget));
  }
  const split = value.workflowSplit;
  if (!is_object(split)) {
    add("type", "workflowSplit", "Workflow split must be an object.");
    return issues;
  }
  const assignments = split.assignments;
  if (!Array.isArray(assignments)) {
    add("type", "workflowSplit.assignments", "Workflow assignments must be an array.");
    return issues;
  }
  if (assignments.length < 1 || assignments.length > 2) {
    add("count", "workflowSplit.assignments", "Select between 1 and 2 DAWs.");
  }
  const dawIds: ProductionDawId[] = [];
  const heldAreas: ProductionWorkflowArea[] = [];
  assignments.forEach((assignment: unknown, i) => {
    const path = `workflowSplit.assignments[${i}]`;
    if (!is_object(assignment)) {
      add("type", path, "Workflow assignment must be an object.");
      return;
    }
    if (is_one_of(PRODUCTION_DAW_IDS, assignment.dawId)) dawIds.push(assignment.dawId);
    else add("unknown", `${path}.dawId`, unknown_value(assignment.dawId));
    const areas = assignment.areas;
    if (!Array.isArray(areas)) {
      add("type", `${path}.areas`, "Workflow areas must be an array.");
      return;
    }
    if (areas.length === 0) add("empty", `${path}.areas`, "Every selected DAW must own at least one workflow area.");
    const seen = new Set<unknown>();
    areas.forEach((area: unknown, j) => {
      if (is_one_of(PRODUCTION_WORKFLOW_AREAS, area)) heldAreas.push(area);
      else add("unknown", `${path}.areas[${j}]`, unknown_value(area));
      if (seen.has(area)) add("duplicate", `${path}.areas[${j}]`, `Duplicate value: ${String(area)}.`);
      seen.add(area);
    });
  });
  report_repeats(dawIds, "workflowSplit.assignments.dawId", add);
  report_repeats(heldAreas, "workflowSplit.assignments.areas", add);
  if (is_one_of(PRODUCTION_PROJECT_INTENTS, value.projectIntent)) {
    const intent = value.projectIntent;
    const row = find_project_intent_option(intent);
    if (!row) {
      add("unknown", "projectIntent", `Missing foundation definition for project intent: ${intent}.`);
    } else {
      for (const area of row.requiredWorkflowAreas) {
        if (!heldAreas.includes(area)) {
          add("missing", "workflowSplit.assignments.areas", `Required workflow area is not assigned: ${area}.`);
        }
      }
      for (const area of heldAreas) {
        if (!row.requiredWorkflowAreas.includes(area)) {
          add("unexpected", "workflowSplit.assignments.areas", `Workflow area does not apply to ${intent}: ${area}.`);
        }
      }
    }
  }
  return issues;
}

function report_repeats<T>(
  values: readonly T[],
  path: string,
  add: (code: ProductionProfileIssueCode, path: string, message: string) => void,
) {
  const seen = new Set<T>();
  values.forEach((item, k) => {
    if (seen.has(item)) add("duplicate", `${path}[${k}]`, `Duplicate value: ${String(item)}.`);
    seen.add(item);
  });
}

export function assert_production_profile(value: unknown): asserts value is ProductionProfileSnapshot {
  const issues = list_production_profile_issues(value);
  if (issues.length > 0) {
    throw new Error(`Invalid production profile:${issues.map((issue) => `\n- ${issue.path}: ${issue.message}`).join("")}`);
  }
}

export function production_profile_problems(value: unknown): string[] {
  if (!is_plain_object(value)) return ["profile must be an object"];
  const problems = list_production_profile_issues(value).map((issue) => `${issue.path}: ${issue.message}`);
  if (!is_one_of(PRODUCTION_EXPERIENCE_LEVELS, value.experienceLevel)) problems.push("experienceLevel: unknown value");
  if (!is_one_of(PRODUCTION_MATERIAL_READINESS, value.materialReadiness)) {
    problems.push("materialReadiness: unknown value");
  } else if (
    is_one_of(PRODUCTION_PROJECT_INTENTS, value.projectIntent) &&
    !allowed_materials(value.projectIntent).includes(value.materialReadiness)
  ) {
    problems.push("materialReadiness: value does not apply to project intent");
  }
  return problems;
}

export function parse_production_profile(value: unknown): ProductionProfileSnapshot | null {
  let candidate = value;
  if (typeof value === "string") {
    try {
      candidate = JSON.parse(value);
    } catch {
      return null;
    }
  }
  return production_profile_problems(candidate).length === 0 ? (candidate as ProductionProfileSnapshot) : null;
}

export interface ProductionProfileFields {
  projectIntent: ProductionProjectIntent;
  productionStage: ProductionStage;
  workflowSplit: ProductionWorkflowSplit;
  pluginBudget: ProductionPluginBudget;
  experienceLevel?: ProductionExperienceLevel;
  materialReadiness?: ProductionMaterialReadiness;
}

/** {profileVersion: 1, then the given fields}, checked against the profile rules. */
export function build_production_profile<F extends ProductionProfileFields>(fields: F): { profileVersion: 1 } & F {
  const profile = { profileVersion: 1 as const, ...fields };
  assert_production_profile(profile);
  return profile;
}

export function wizard_draft_to_profile(draft: ProductionWizardDraft): ProductionProfileSnapshot {
  const intent = required(draft.projectIntent, "projectIntent");
  const material = draft.materialReadiness;
  if (material === null || !allowed_materials(intent).includes(material)) {
    throw new Error("Material readiness does not apply to this project intent.");
  }
  const primary = required(draft.primaryDawId, "primaryDawId");
  const workflowSplit =
    draft.secondaryDawId !== null
      ? two_daw_split(intent, primary, draft.secondaryDawId, draft.secondaryAreas)
      : single_daw_split(intent, primary);
  const base = build_production_profile({
    projectIntent: intent,
    productionStage: required(draft.productionStage, "productionStage"),
    workflowSplit,
    pluginBudget: required(draft.pluginBudget, "pluginBudget"),
  });
  return {
    ...base,
    experienceLevel: required(draft.experienceLevel, "experienceLevel"),
    materialReadiness: material,
  };
}

function required<T>(value: T | null, name: string): T {
  if (value === null || value === undefined) throw new Error(`Wizard answer is not chosen: ${name}.`);
  return value;
}

export function profile_to_wizard_draft(value: unknown): ProductionWizardDraft {
  const profile = parse_production_profile(value);
  if (!profile) throw new Error("Production profile is invalid.");
  const [primary, secondary] = profile.workflowSplit.assignments;
  return {
    projectIntent: profile.projectIntent,
    productionStage: profile.productionStage,
    primaryDawId: primary.dawId,
    secondaryDawId: secondary ? secondary.dawId : null,
    secondaryAreas: secondary ? [...secondary.areas] : [],
    pluginBudget: profile.pluginBudget,
    experienceLevel: profile.experienceLevel,
    materialReadiness: profile.materialReadiness,
  };
}
