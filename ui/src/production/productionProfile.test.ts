import { describe, expect, it } from "vitest";
import type { ProductionProfileSnapshot } from "../types/records";
import {
  allowed_materials,
  default_secondary_areas,
  first_other_daw,
  production_option_text,
  ProductionOptionsCatalog,
  required_workflow_areas,
  single_daw_split,
  two_daw_split,
  experience_level_text,
  material_readiness_text,
} from "./productionOptions";
import {
  assert_production_profile,
  build_production_profile,
  list_production_profile_issues,
  parse_production_profile,
  production_profile_problems,
  profile_to_wizard_draft,
  wizard_draft_to_profile,
  type ProductionWizardDraft,
} from "./productionProfile";

const beatProfile = (): ProductionProfileSnapshot => ({
  profileVersion: 1,
  projectIntent: "beat",
  productionStage: "idea",
  workflowSplit: { assignments: [{ dawId: "fl-studio", areas: required_workflow_areas("beat") }] },
  pluginBudget: "stock-only",
  experienceLevel: "beginner",
  materialReadiness: "not-yet",
});

describe("options catalog", () => {
  it("lists every enumeration in declaration order", () => {
    const ids = (rows: readonly { id: string }[]) => rows.map((row) => row.id);
    expect(ids(ProductionOptionsCatalog.projectIntents)).toEqual([
      "beat",
      "instrumental",
      "full-vocal-track",
      "rap-track",
      "recording-mix",
    ]);
    expect(ids(ProductionOptionsCatalog.productionStages)).toHaveLength(7);
    expect(ids(ProductionOptionsCatalog.daws)).toEqual(["fl-studio", "logic-pro", "ableton-live", "fender-studio-pro", "other"]);
    expect(ids(ProductionOptionsCatalog.workflowAreas)).toHaveLength(7);
    expect(ids(ProductionOptionsCatalog.pluginBudgets)).toEqual(["stock-only", "free-allowed", "paid-allowed"]);
  });

  it("gives texts in the language and refuses an unknown id", () => {
    expect(production_option_text("ru", ProductionOptionsCatalog.projectIntents, "rap-track").label).toBe("Рэп или речитатив");
    expect(production_option_text("en", ProductionOptionsCatalog.daws, "other")).toEqual({
      label: "Other DAW",
      description: "A neutral plan without invented menu paths or stock plugin advice.",
    });
    expect(production_option_text("en", ProductionOptionsCatalog.pluginBudgets, "paid-allowed").description).toBe("");
    expect(() => production_option_text("en", ProductionOptionsCatalog.daws, "reaper")).toThrow(
      "Unknown production option: reaper.",
    );
    expect(experience_level_text("en", "independent")).toBe("With explanations");
    expect(material_readiness_text("en", "vocals-and-stems")).toBe("Vocals and stems");
    expect(material_readiness_text("ru", "stems")).toBe("Стемы");
  });

  it.each([
    ["beat", ["mixing", "mastering", "export"], ["not-yet", "stems"]],
    ["instrumental", ["mixing", "mastering", "export"], ["not-yet", "stems"]],
    ["full-vocal-track", ["vocal-recording", "vocal-editing", "mixing", "mastering", "export"], 4],
    ["rap-track", ["vocal-recording", "vocal-editing", "mixing", "mastering", "export"], 4],
    ["recording-mix", ["mixing", "mastering", "export"], 4],
  ] as const)("%s: default second-DAW areas and allowed material", (intent, secondary, materials) => {
    expect(default_secondary_areas(intent)).toEqual(secondary);
    if (typeof materials === "number") expect(allowed_materials(intent)).toHaveLength(materials);
    else expect(allowed_materials(intent)).toEqual(materials);
  });

  it("finds the first other named DAW", () => {
    expect(first_other_daw("fl-studio")).toBe("logic-pro");
    expect(first_other_daw("logic-pro")).toBe("fl-studio");
    expect(first_other_daw("other")).toBe("fl-studio");
    expect(() => required_workflow_areas("podcast")).toThrow("Unknown project intent: podcast.");
  });
});

describe("splits", () => {
  it("puts every required area on one DAW, in required order", () => {
    expect(single_daw_split("recording-mix", "other")).toEqual({
      assignments: [{ dawId: "other", areas: ["vocal-recording", "vocal-editing", "mixing", "mastering", "export"] }],
    });
  });

  it("splits a beat and a recording-mix at their default areas", () => {
    expect(two_daw_split("beat", "fl-studio", "ableton-live", default_secondary_areas("beat")).assignments).toEqual([
      { dawId: "fl-studio", areas: ["beat-production", "arrangement"] },
      { dawId: "ableton-live", areas: ["mixing", "mastering", "export"] },
    ]);
    expect(
      two_daw_split("recording-mix", "logic-pro", "fl-studio", default_secondary_areas("recording-mix")).assignments,
    ).toEqual([
      { dawId: "logic-pro", areas: ["vocal-recording", "vocal-editing"] },
      { dawId: "fl-studio", areas: ["mixing", "mastering", "export"] },
    ]);
  });

  it("keeps the second DAW's areas in the given order", () => {
    const split = two_daw_split("beat", "fl-studio", "logic-pro", ["export", "arrangement"]);
    expect(split.assignments[1].areas).toEqual(["export", "arrangement"]);
    expect(split.assignments[0].areas).toEqual(["beat-production", "mixing", "mastering"]);
  });

  it.each([
    ["same DAW twice", "fl-studio", ["mixing"], "Primary and secondary DAWs must be different."],
    ["no areas", "logic-pro", [], "Secondary DAW areas must be unique, applicable and non-empty."],
    ["a repeated area", "logic-pro", ["mixing", "mixing"], "Secondary DAW areas must be unique, applicable and non-empty."],
    ["an area the intent lacks", "logic-pro", ["vocal-recording"], "Secondary DAW areas must be unique, applicable and non-empty."],
    [
      "every area",
      "logic-pro",
      ["beat-production", "arrangement", "mixing", "mastering", "export"],
      "Primary DAW must own at least one workflow area.",
    ],
  ] as const)("refuses %s", (_case, secondary, areas, message) => {
    expect(() => two_daw_split("beat", "fl-studio", secondary, areas)).toThrow(message);
  });
});

describe("profile check", () => {
  const base = beatProfile();
  const withSplit = (assignments: unknown) => ({ ...base, workflowSplit: { assignments } });
  const issues = (value: unknown) => list_production_profile_issues(value).map(({ code, path }) => `${code} ${path}`);

  it.each<[string, unknown, string[]]>([
    ["null", null, ["type profile"]],
    ["a number", 4, ["type profile"]],
    ["version 2", { ...base, profileVersion: 2 }, ["version profileVersion"]],
    [
      "unknown enumerations",
      { ...base, projectIntent: "podcast", productionStage: "done", pluginBudget: undefined },
      ["unknown projectIntent", "unknown productionStage", "unknown pluginBudget"],
    ],
    ["a split that is no object", { ...base, workflowSplit: "fl" }, ["type workflowSplit"]],
    ["assignments that are no list", { ...base, workflowSplit: { assignments: {} } }, ["type workflowSplit.assignments"]],
    [
      "no assignments",
      withSplit([]),
      ["count workflowSplit.assignments", ...Array(5).fill("missing workflowSplit.assignments.areas")],
    ],
    [
      "three assignments",
      withSplit([
        { dawId: "fl-studio", areas: ["beat-production", "arrangement"] },
        { dawId: "logic-pro", areas: ["mixing"] },
        { dawId: "other", areas: ["mastering", "export"] },
      ]),
      ["count workflowSplit.assignments"],
    ],
    [
      "a broken assignment",
      withSplit([
        "fl-studio",
        { dawId: "reaper", areas: "all" },
        { dawId: "logic-pro", areas: [] },
      ]),
      [
        "count workflowSplit.assignments",
        "type workflowSplit.assignments[0]",
        "unknown workflowSplit.assignments[1].dawId",
        "type workflowSplit.assignments[1].areas",
        "empty workflowSplit.assignments[2].areas",
        ...Array(5).fill("missing workflowSplit.assignments.areas"),
      ],
    ],
    [
      "unknown and repeated areas",
      withSplit([{ dawId: "fl-studio", areas: ["beat-production", "arrangement", "drums", "arrangement", "mixing", "mastering", "export"] }]),
      ["unknown workflowSplit.assignments[0].areas[2]", "duplicate workflowSplit.assignments[0].areas[3]", "duplicate workflowSplit.assignments.areas[2]"],
    ],
    [
      "the same DAW and area on both assignments",
      withSplit([
        { dawId: "fl-studio", areas: ["beat-production", "arrangement", "mixing"] },
        { dawId: "fl-studio", areas: ["mixing", "mastering", "export"] },
      ]),
      ["duplicate workflowSplit.assignments.dawId[1]", "duplicate workflowSplit.assignments.areas[3]"],
    ],
    [
      "a missing and an unexpected area",
      withSplit([{ dawId: "other", areas: ["beat-production", "arrangement", "vocal-recording", "mastering", "export"] }]),
      ["missing workflowSplit.assignments.areas", "unexpected workflowSplit.assignments.areas"],
    ],
  ])("%s", (_case, value, expected) => {
    expect(issues(value)).toEqual(expected);
  });

  it("writes the messages the store and the workspace show", () => {
    const value = withSplit([{ dawId: "other", areas: ["beat-production", "arrangement", "vocal-recording", "mastering", "export"] }]);
    expect(list_production_profile_issues(value).map((issue) => issue.message)).toEqual([
      "Required workflow area is not assigned: mixing.",
      "Workflow area does not apply to beat: vocal-recording.",
    ]);
    expect(list_production_profile_issues({ ...base, pluginBudget: undefined })[0].message).toBe("Unknown value: undefined.");
    expect(() => assert_production_profile({ ...base, profileVersion: 0, productionStage: "x" })).toThrow(
      "Invalid production profile:\n- profileVersion: Expected production profile version 1.\n- productionStage: Unknown value: x.",
    );
    expect(() => assert_production_profile(base)).not.toThrow();
  });

  it("adds the level and material problems, and reads JSON text", () => {
    expect(production_profile_problems([])).toEqual(["profile must be an object"]);
    expect(production_profile_problems(base)).toEqual([]);
    expect(production_profile_problems({ ...base, experienceLevel: "guru", materialReadiness: "tapes" })).toEqual([
      "experienceLevel: unknown value",
      "materialReadiness: unknown value",
    ]);
    expect(production_profile_problems({ ...base, materialReadiness: "vocals-and-stems" })).toEqual([
      "materialReadiness: value does not apply to project intent",
    ]);
    expect(parse_production_profile(JSON.stringify(base))).toEqual(base);
    expect(parse_production_profile("{not json")).toBeNull();
    expect(parse_production_profile({ ...base, experienceLevel: null })).toBeNull();
  });
});

describe("profile and draft", () => {
  const draft: ProductionWizardDraft = {
    projectIntent: "full-vocal-track",
    productionStage: "recording",
    primaryDawId: "logic-pro",
    secondaryDawId: "ableton-live",
    secondaryAreas: ["mastering", "mixing"],
    pluginBudget: "free-allowed",
    experienceLevel: "professional",
    materialReadiness: "vocals-and-stems",
  };

  it("builds a profile with version 1 and the keys in snapshot order", () => {
    const profile = wizard_draft_to_profile(draft);
    expect(Object.keys(profile)).toEqual([
      "profileVersion",
      "projectIntent",
      "productionStage",
      "workflowSplit",
      "pluginBudget",
      "experienceLevel",
      "materialReadiness",
    ]);
    expect(profile.profileVersion).toBe(1);
    expect(profile.workflowSplit.assignments).toEqual([
      { dawId: "logic-pro", areas: ["beat-production", "arrangement", "vocal-recording", "vocal-editing", "export"] },
      { dawId: "ableton-live", areas: ["mastering", "mixing"] },
    ]);
    expect(profile_to_wizard_draft(profile)).toEqual(draft);
    expect(profile_to_wizard_draft(JSON.stringify(wizard_draft_to_profile({ ...draft, secondaryDawId: null })))).toEqual({
      ...draft,
      secondaryDawId: null,
      secondaryAreas: [],
    });
  });

  it("refuses a material the intent lacks, an invalid profile and an invalid built profile", () => {
    expect(() => wizard_draft_to_profile({ ...draft, projectIntent: "beat", secondaryAreas: ["mixing"] })).toThrow(
      "Material readiness does not apply to this project intent.",
    );
    expect(() => profile_to_wizard_draft({ ...beatProfile(), profileVersion: 2 })).toThrow("Production profile is invalid.");
    expect(() =>
      build_production_profile({
        projectIntent: "beat",
        productionStage: "idea",
        workflowSplit: single_daw_split("recording-mix", "other"),
        pluginBudget: "stock-only",
      }),
    ).toThrow("Invalid production profile:");
  });
});
