import { describe, expect, it } from "vitest";
import { find_creative_direction } from "../creative/creativeDirectionPersistence";
import { darkTrapBrief, profile_for } from "../test/productionFixtures";
import type { ProductionPlanSnapshot, ProductionProfileSnapshot, ProductionProjectIntent } from "../types/records";
import { creative_anchor_summary, creative_context_from_brief } from "./creativeContext";
import { default_secondary_areas, two_daw_split } from "./productionOptions";
import {
  copy_production_profile,
  generate_production_plan,
  is_plan_current,
  next_plan_steps,
  production_plan_problems,
  resolve_plan_steps,
} from "./productionPlan";

const ids = (plan: ProductionPlanSnapshot) => plan.steps.map((step) => step.knowledgeId);

describe("plan generation", () => {
  it.each([
    ["beat", 15, "prepare-creation-session"],
    ["instrumental", 15, "prepare-creation-session"],
    ["full-vocal-track", 27, "prepare-creation-session"],
    ["rap-track", 27, "prepare-creation-session"],
    ["recording-mix", 21, "prepare-recording-session"],
  ] as const)("%s gives %i steps starting with %s", (intent, count, first) => {
    const plan = generate_production_plan(profile_for(intent));
    expect(plan.steps).toHaveLength(count);
    expect(plan.steps[0].knowledgeId).toBe(first);
    expect(plan.steps.at(-1)?.knowledgeId).toBe("verify-exported-files");
    expect(plan.steps.every((step) => step.dawId === "fl-studio")).toBe(true);
    expect(production_plan_problems(plan)).toEqual([]);
  });

  it("keeps vocal work out of a beat plan", () => {
    const plan = generate_production_plan(profile_for("beat"));
    expect(plan.steps.some((step) => step.workflowArea.startsWith("vocal"))).toBe(false);
    expect(ids(plan)).not.toContain("shape-vocal-eq");
  });

  it("puts the six music-making steps on the first DAW and the nine others on the second", () => {
    const split = two_daw_split("beat", "fl-studio", "ableton-live", default_secondary_areas("beat"));
    const plan = generate_production_plan(profile_for("beat", { workflowSplit: split }));
    expect(plan.steps.slice(0, 6).every((step) => step.dawId === "fl-studio")).toBe(true);
    expect(plan.steps.slice(6).map((step) => step.dawId)).toEqual(Array(9).fill("ableton-live"));
  });

  it("writes the keys in snapshot order without a musical insight, and shares no list with the profile", () => {
    const profile = profile_for("rap-track", { materialReadiness: "vocal-recordings" });
    const plan = generate_production_plan(profile);
    expect(Object.keys(plan)).toEqual(["planVersion", "knowledgeCatalogVersion", "sourceProfile", "creativeContext", "steps"]);
    expect(plan.creativeContext).toBeNull();
    expect(plan.sourceProfile).toEqual(profile);
    expect(plan.sourceProfile.workflowSplit.assignments[0].areas).not.toBe(profile.workflowSplit.assignments[0].areas);
    const copy = copy_production_profile(profile);
    copy.workflowSplit.assignments[0].areas.pop();
    expect(profile.workflowSplit.assignments[0].areas).toHaveLength(7);
  });

  it("refuses an invalid profile", () => {
    expect(() => generate_production_plan(profile_for("beat", { materialReadiness: "vocals-and-stems" }))).toThrow(
      "Invalid production profile: materialReadiness: value does not apply to project intent",
    );
  });
});

describe("next steps", () => {
  const next = (intent: ProductionProjectIntent, stage: ProductionProfileSnapshot["productionStage"]) =>
    next_plan_steps(generate_production_plan(profile_for(intent, { productionStage: stage }))).map((step) => step.knowledgeId);

  it.each([
    ["beat", "recording", ["establish-static-balance", "control-low-end-and-space", "build-mix-buses"]],
    ["beat", "editing", ["establish-static-balance", "control-low-end-and-space", "build-mix-buses"]],
    ["beat", "export", ["set-export-format", "render-deliverables", "verify-exported-files"]],
    ["recording-mix", "export", ["set-export-format", "render-deliverables", "verify-exported-files"]],
    ["full-vocal-track", "idea", ["prepare-creation-session", "build-core-groove", "shape-musical-foundation"]],
    ["recording-mix", "idea", ["prepare-recording-session", "capture-lead-performance", "capture-supporting-takes"]],
    ["rap-track", "editing", ["select-and-clean-takes", "align-vocal-timing", "correct-vocal-pitch"]],
  ] as const)("%s at %s", (intent, stage, expected) => {
    expect(next(intent, stage)).toEqual(expected);
  });

  it("resolves each step with its knowledge entry and refuses an unknown one", () => {
    const plan = generate_production_plan(profile_for("beat"));
    const [first] = resolve_plan_steps(plan);
    expect(first.knowledge.title.ru).toBe("Подготовить рабочую сессию");
    expect(first.knowledge.guidance).toHaveLength(3);
    const broken = { ...plan, steps: [...plan.steps, { knowledgeId: "tune-drums", workflowArea: "mixing", dawId: "other" }] };
    expect(() => resolve_plan_steps(broken as ProductionPlanSnapshot)).toThrow("Unknown production knowledge entry: tune-drums.");
  });
});

describe("creative context", () => {
  it("follows the brief's foundation choice while the brief still restores", () => {
    const brief = darkTrapBrief();
    const context = creative_context_from_brief(brief);
    expect(context).toEqual({
      briefVersion: 1,
      catalogVersion: 1,
      directionId: brief.choices[0].directionId,
      subgenreId: brief.choices[0].subgenreId,
    });
    expect(generate_production_plan(profile_for("rap-track"), brief).creativeContext).toEqual(context);
    expect(creative_context_from_brief(null)).toBeNull();
    expect(creative_context_from_brief({ ...brief, briefVersion: 2 })).toBeNull();
  });

  it("summarises the direction in the display language", () => {
    const brief = darkTrapBrief();
    const plan = generate_production_plan(profile_for("rap-track"), brief);
    const direction = find_creative_direction(brief.choices[0].directionId)!;
    const summary = creative_anchor_summary(plan, "en")!;
    expect(summary.directionName).toBe(direction.name.en);
    expect(summary.tempo).toBe(
      `${direction.production.tempo.minBpm}-${direction.production.tempo.maxBpm} BPM · ${direction.production.tempo.feel.en}`,
    );
    expect(summary.risk).toBe(direction.production.mixingRisks[0].en);
    expect(creative_anchor_summary(plan, "ru")!.groove).toBe(direction.production.groove.ru);
    const subgenre = direction.subgenres[1];
    const withSubgenre = { ...plan, creativeContext: { ...plan.creativeContext!, subgenreId: subgenre.id } };
    expect(creative_anchor_summary(withSubgenre, "ru")!.subgenreName).toBe(subgenre.name.ru);
    const unknownSubgenre = { ...plan, creativeContext: { ...plan.creativeContext!, subgenreId: "nope" } };
    expect(creative_anchor_summary(unknownSubgenre, "en")!.subgenreName).toBeNull();
    expect(creative_anchor_summary({ ...plan, creativeContext: { ...plan.creativeContext!, directionId: "polka" } }, "en")).toBeNull();
    expect(creative_anchor_summary(generate_production_plan(profile_for("beat")), "en")).toBeNull();
  });
});

describe("plan checks", () => {
  const plan = () => generate_production_plan(profile_for("beat"));
  const withContext = () => generate_production_plan(profile_for("rap-track"), darkTrapBrief());

  it.each<[string, unknown, string[]]>([
    ["null", null, ["plan: expected an object"]],
    ["a list", [], ["plan: expected an object"]],
    [
      "wrong versions",
      { ...plan(), planVersion: 2, knowledgeCatalogVersion: 0 },
      ["planVersion: unsupported version", "knowledgeCatalogVersion: unsupported version"],
    ],
    ["no source profile", { ...plan(), sourceProfile: [] }, ["sourceProfile: expected an object"]],
    [
      "a broken source profile",
      { ...plan(), sourceProfile: { ...profile_for("beat"), profileVersion: 3, experienceLevel: "x" } },
      ["sourceProfile.profileVersion: Expected production profile version 1.", "sourceProfile.experienceLevel: unknown value"],
    ],
    ["two steps", { ...plan(), steps: plan().steps.slice(0, 2) }, ["steps: expected 3-48 entries"]],
    ["49 steps", { ...plan(), steps: Array(49).fill(plan().steps[0]) }, ["steps: expected 3-48 entries"]],
    ["steps that are no list", { ...plan(), steps: "all" }, ["steps: expected 3-48 entries"]],
    ["a missing creative context", { ...plan(), creativeContext: undefined }, ["creativeContext: expected an object or null"]],
    [
      "a creative context of other versions and an unknown direction",
      { ...plan(), creativeContext: { briefVersion: 2, catalogVersion: 9, directionId: "polka", subgenreId: "nope" } },
      [
        "creativeContext.briefVersion: unsupported version",
        "creativeContext.catalogVersion: unsupported version",
        "creativeContext.directionId: unknown direction",
      ],
    ],
    [
      "an unknown subgenre",
      { ...withContext(), creativeContext: { ...withContext().creativeContext!, subgenreId: "nope" } },
      ["creativeContext.subgenreId: unknown subgenre"],
    ],
    ["an insight that is no object", { ...plan(), musicalInsight: "steady" }, ["musicalInsight: expected an object"]],
    [
      "an insight with a blank id and an unknown cue",
      { ...plan(), musicalInsight: { sourceHistoryEntryId: "  ", styleCueId: "loud" } },
      ["musicalInsight.sourceHistoryEntryId: invalid history entry ID", "musicalInsight.styleCueId: unknown style cue"],
    ],
    [
      "a 257-character history entry id",
      { ...plan(), musicalInsight: { sourceHistoryEntryId: "a".repeat(257), styleCueId: "dense-motion" } },
      ["musicalInsight.sourceHistoryEntryId: invalid history entry ID"],
    ],
    ["a 256-character history entry id", { ...plan(), musicalInsight: { sourceHistoryEntryId: "a".repeat(256), styleCueId: "dense-motion" } }, []],
    ["reordered steps", { ...plan(), steps: [plan().steps[1], plan().steps[0], ...plan().steps.slice(2)] }, ["steps: plan does not match the source profile and catalog"]],
    [
      "a step on another DAW",
      { ...plan(), steps: plan().steps.map((step, i) => (i === 7 ? { ...step, dawId: "logic-pro" } : step)) },
      ["steps: plan does not match the source profile and catalog"],
    ],
    ["a missing step", { ...plan(), steps: plan().steps.slice(1) }, ["steps: plan does not match the source profile and catalog"]],
  ])("%s", (_case, value, expected) => {
    expect(production_plan_problems(value)).toEqual(expected);
  });
});

describe("plan freshness", () => {
  it("takes a plan without creative context as current whatever the brief", () => {
    const profile = profile_for("rap-track");
    const plan = generate_production_plan(profile);
    expect(is_plan_current(plan, profile, null)).toBe(true);
    expect(is_plan_current(plan, profile, darkTrapBrief())).toBe(true);
    expect(is_plan_current(plan, { ...profile, productionStage: "mixing" }, null)).toBe(false);
  });

  it("drops a plan with creative context once the brief's foundation differs", () => {
    const profile = profile_for("rap-track");
    const brief = darkTrapBrief();
    const plan = generate_production_plan(profile, brief);
    expect(is_plan_current(plan, profile, brief)).toBe(true);
    expect(is_plan_current(plan, profile, null)).toBe(false);
    const otherDirection = find_creative_direction(brief.choices[0].directionId === "pop" ? "techno" : "pop")!;
    const moved = { ...plan, creativeContext: { ...plan.creativeContext!, directionId: otherDirection.id, subgenreId: null } };
    expect(is_plan_current(moved, profile, brief)).toBe(false);
    const foundation = find_creative_direction(brief.choices[0].directionId)!;
    const otherSubgenre = foundation.subgenres.find((subgenre) => subgenre.id !== brief.choices[0].subgenreId)!;
    const shifted = { ...plan, creativeContext: { ...plan.creativeContext!, subgenreId: otherSubgenre.id } };
    expect(is_plan_current(shifted, profile, brief)).toBe(false);
  });

  it("is not current with reordered steps, a wrong step DAW or areas in another order", () => {
    const split = two_daw_split("beat", "fl-studio", "logic-pro", ["mixing", "export", "mastering"]);
    const profile = profile_for("beat", { workflowSplit: split });
    const plan = generate_production_plan(profile);
    expect(is_plan_current(plan, profile, null)).toBe(true);
    const reordered = { ...plan, steps: [...plan.steps].reverse() };
    expect(is_plan_current(reordered, profile, null)).toBe(false);
    const wrongDaw = { ...plan, steps: plan.steps.map((step) => ({ ...step, dawId: "fl-studio" as const })) };
    expect(is_plan_current(wrongDaw, profile, null)).toBe(false);
    const otherOrder = two_daw_split("beat", "fl-studio", "logic-pro", ["mixing", "mastering", "export"]);
    expect(is_plan_current(plan, profile_for("beat", { workflowSplit: otherOrder }), null)).toBe(false);
  });
});
