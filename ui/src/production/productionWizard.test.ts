import { describe, expect, it } from "vitest";
import { split_is_valid } from "./productionOptions";
import { empty_wizard_draft, wizard_draft_to_profile, type ProductionWizardDraft } from "./productionProfile";
import {
  assign_area,
  choose_intent,
  choose_material,
  choose_primary_daw,
  set_daw_count,
  wizard_step_at,
  wizard_step_complete,
  wizard_steps,
} from "./productionWizard";
import { production_wizard_text } from "./productionWizardText";

const twoDawBeat = (): ProductionWizardDraft =>
  choose_intent(set_daw_count({ ...empty_wizard_draft(), primaryDawId: "fl-studio" }, 2), "beat", 2);

describe("wizard steps", () => {
  it("has four steps with one DAW and five with two; the DAW step is third in both", () => {
    expect(wizard_steps(1)).toEqual(["intent", "stage", "daw", "context"]);
    expect(wizard_steps(2)).toEqual(["intent", "stage", "daw", "split", "context"]);
    const progress = (count: number) =>
      production_wizard_text("en", "stepProgress", { current: wizard_steps(count).indexOf("daw") + 1, total: wizard_steps(count).length });
    expect(progress(1)).toBe("Step 3 of 4");
    expect(progress(2)).toBe("Step 3 of 5");
    expect(production_wizard_text("ru", "stepProgress", { current: 4, total: 5 })).toBe("Шаг 4 из 5");
    expect(wizard_step_at(4, 1)).toBe("context");
  });

  it("completes each step only when its answers are chosen", () => {
    let draft = empty_wizard_draft();
    for (const step of wizard_steps(2)) expect(wizard_step_complete(step, draft, 2)).toBe(false);
    draft = { ...draft, projectIntent: "beat", productionStage: "mixing", primaryDawId: "other" };
    expect(wizard_step_complete("intent", draft, 1)).toBe(true);
    expect(wizard_step_complete("stage", draft, 1)).toBe(true);
    expect(wizard_step_complete("daw", draft, 1)).toBe(true);
    expect(wizard_step_complete("daw", draft, 2)).toBe(false);
    expect(wizard_step_complete("daw", { ...draft, secondaryDawId: "other" }, 2)).toBe(false);
    expect(wizard_step_complete("daw", { ...draft, secondaryDawId: "fl-studio" }, 2)).toBe(true);
    expect(wizard_step_complete("context", { ...draft, experienceLevel: "beginner", materialReadiness: "stems" }, 1)).toBe(false);
    expect(
      wizard_step_complete("context", { ...draft, experienceLevel: "beginner", materialReadiness: "stems", pluginBudget: "stock-only" }, 1),
    ).toBe(true);
  });
});

describe("split step", () => {
  it("starts a two-DAW beat with mixing, mastering and export on the second DAW", () => {
    const draft = twoDawBeat();
    expect(draft.secondaryDawId).toBe("logic-pro");
    expect(draft.secondaryAreas).toEqual(["mixing", "mastering", "export"]);
    expect(wizard_step_complete("split", draft, 2)).toBe(true);
  });

  it("is incomplete with every area on one DAW", () => {
    let draft = twoDawBeat();
    for (const area of ["beat-production", "arrangement"] as const) draft = assign_area(draft, area, "logic-pro");
    expect(draft.secondaryAreas).toHaveLength(5);
    expect(wizard_step_complete("split", draft, 2)).toBe(false);
    for (const area of ["beat-production", "arrangement", "mixing", "mastering", "export"] as const) {
      draft = assign_area(draft, area, "fl-studio");
    }
    expect(draft.secondaryAreas).toEqual([]);
    expect(wizard_step_complete("split", draft, 2)).toBe(false);
    expect(split_is_valid(["mixing"], new Set(), 1)).toBe(true);
    expect(split_is_valid([], new Set(), 1)).toBe(false);
  });

  it("keeps the areas in click order into the profile's second assignment", () => {
    let draft = twoDawBeat();
    for (const area of ["mixing", "mastering", "export"] as const) draft = assign_area(draft, area, "fl-studio");
    for (const area of ["export", "arrangement", "mixing", "export"] as const) draft = assign_area(draft, area, "logic-pro");
    expect(draft.secondaryAreas).toEqual(["export", "arrangement", "mixing"]);
    const profile = wizard_draft_to_profile({
      ...draft,
      productionStage: "idea",
      pluginBudget: "stock-only",
      experienceLevel: "beginner",
      materialReadiness: "not-yet",
    });
    expect(profile.workflowSplit.assignments[1]).toEqual({ dawId: "logic-pro", areas: ["export", "arrangement", "mixing"] });
    expect(profile.workflowSplit.assignments[0].areas).toEqual(["beat-production", "mastering"]);
  });

  it("ignores an area assignment while there is no second DAW", () => {
    const draft = { ...empty_wizard_draft(), projectIntent: "beat" as const, primaryDawId: "fl-studio" as const };
    expect(assign_area(draft, "mixing", "logic-pro")).toBe(draft);
  });
});

describe("DAW choice", () => {
  it("moves the second DAW aside when it becomes the primary", () => {
    const draft = twoDawBeat();
    expect(choose_primary_daw(draft, "logic-pro", 2).secondaryDawId).toBe("fl-studio");
    expect(choose_primary_daw(draft, "ableton-live", 2).secondaryDawId).toBe("logic-pro");
    expect(choose_primary_daw(draft, "ableton-live", 1).secondaryDawId).toBeNull();
  });

  it("switches the count with the primary kept or defaulted", () => {
    const other = set_daw_count({ ...empty_wizard_draft(), primaryDawId: "other" }, 2);
    expect([other.primaryDawId, other.secondaryDawId, other.secondaryAreas]).toEqual(["other", "fl-studio", []]);
    const fresh = set_daw_count(empty_wizard_draft(), 2);
    expect([fresh.primaryDawId, fresh.secondaryDawId]).toEqual(["fl-studio", "logic-pro"]);
    const vocal = set_daw_count({ ...empty_wizard_draft(), projectIntent: "rap-track" }, 2);
    expect(vocal.secondaryAreas).toEqual(["vocal-recording", "vocal-editing", "mixing", "mastering", "export"]);
    const back = set_daw_count(vocal, 1);
    expect([back.secondaryDawId, back.secondaryAreas]).toEqual([null, []]);
  });
});

describe("intent change", () => {
  it.each([
    ["vocal-recordings", "not-yet"],
    ["vocals-and-stems", "not-yet"],
    ["stems", "stems"],
    [null, null],
  ] as const)("a vocal track with %s becomes a beat with %s", (material, expected) => {
    let draft = choose_intent(empty_wizard_draft(), "full-vocal-track", 1);
    if (material) draft = choose_material(draft, material);
    expect(choose_intent(draft, "beat", 1).materialReadiness).toBe(expected);
  });

  it("resets the second DAW's areas to the new intent's defaults", () => {
    const draft = assign_area(twoDawBeat(), "arrangement", "logic-pro");
    expect(choose_intent(draft, "recording-mix", 2).secondaryAreas).toEqual(["mixing", "mastering", "export"]);
    expect(choose_intent(draft, "recording-mix", 1).secondaryAreas).toEqual([]);
  });
});
