// @vitest-environment node
// Every plan the interface generates must be one the backend stores: its own copy of the catalog and of the
// profile and plan rules decide.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { start_backend, type TestBackend } from "../test/backend";
import { darkTrapBrief, profile_for } from "../test/productionFixtures";
import type {
  CreativeBriefDraft,
  ProductionPlanSnapshot,
  ProductionProfileSnapshot,
  ProductionProjectIntent,
  TrackProject,
} from "../types/records";
import { default_secondary_areas, two_daw_split } from "./productionOptions";
import { generate_production_plan } from "./productionPlan";
import { wizard_draft_to_profile } from "./productionProfile";

let backend: TestBackend;
let counter = 0;

beforeAll(() => {
  backend = start_backend();
});

afterAll(async () => {
  await backend?.close();
});

async function new_project(): Promise<TrackProject> {
  const name = `Plan check ${++counter}`;
  const projects = await backend.invoke<TrackProject[]>("create_track_project", { name });
  const project = projects.find((candidate) => candidate.name === name);
  if (!project) throw new Error(`the project ${name} is not in the answer`);
  return project;
}

async function store_plan(
  profile: ProductionProfileSnapshot,
  plan: ProductionPlanSnapshot,
  brief: CreativeBriefDraft | null = null,
): Promise<TrackProject> {
  const project = await new_project();
  if (brief) await backend.invoke("set_project_creative_brief", { projectId: project.id, creativeBrief: brief });
  await backend.invoke("set_project_production_profile", { projectId: project.id, productionProfile: profile });
  const projects = await backend.invoke<TrackProject[]>("set_project_production_plan", {
    projectId: project.id,
    productionPlan: plan,
  });
  return projects.find((candidate) => candidate.id === project.id)!;
}

describe("plans stored by the backend", () => {
  it.each<[ProductionProjectIntent, ProductionProfileSnapshot["materialReadiness"]]>([
    ["beat", "stems"],
    ["instrumental", "not-yet"],
    ["full-vocal-track", "vocals-and-stems"],
    ["rap-track", "vocal-recordings"],
    ["recording-mix", "vocal-recordings"],
  ])("accepts the plan of a %s profile", async (intent, materialReadiness) => {
    const profile = profile_for(intent, { materialReadiness, productionStage: "mixing" });
    const plan = generate_production_plan(profile);
    const stored = await store_plan(profile, plan);
    expect(stored.productionProfile).toEqual(profile);
    expect(stored.productionPlan).toEqual({ ...plan, musicalInsight: null });
  });

  it("accepts a two-DAW plan built through the wizard", async () => {
    const profile = wizard_draft_to_profile({
      projectIntent: "rap-track",
      productionStage: "recording",
      primaryDawId: "ableton-live",
      secondaryDawId: "other",
      secondaryAreas: ["export", ...default_secondary_areas("rap-track").slice(0, 2)],
      pluginBudget: "paid-allowed",
      experienceLevel: "professional",
      materialReadiness: "not-yet",
    });
    const plan = generate_production_plan(profile);
    expect(new Set(plan.steps.map((step) => step.dawId))).toEqual(new Set(["ableton-live", "other"]));
    const stored = await store_plan(profile, plan);
    expect(stored.productionPlan?.steps).toEqual(plan.steps);
  });

  it("accepts a plan that follows the stored creative brief", async () => {
    const brief = darkTrapBrief();
    const profile = profile_for("rap-track");
    const plan = generate_production_plan(profile, brief);
    expect(plan.creativeContext?.directionId).toBe(brief.choices[0].directionId);
    const stored = await store_plan(profile, plan, brief);
    expect(stored.productionPlan?.creativeContext).toEqual(plan.creativeContext);
  });

  it("refuses a plan with one step moved to another DAW", async () => {
    const split = two_daw_split("beat", "fl-studio", "logic-pro", default_secondary_areas("beat"));
    const profile = profile_for("beat", { workflowSplit: split });
    const plan = generate_production_plan(profile);
    const broken = { ...plan, steps: plan.steps.map((step, i) => (i === 0 ? { ...step, dawId: "logic-pro" } : step)) };
    await expect(store_plan(profile, broken as ProductionPlanSnapshot)).rejects.toThrow(
      "Production plan is invalid: steps do not match the source profile and knowledge catalog",
    );
  });
});
