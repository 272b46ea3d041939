import { describe, expect, it } from "vitest";
import { homeTexts } from "../i18n/texts/home";
import type { AnalysisHistoryEntry, CreativeBriefDraft, ProductionPlanSnapshot, TrackProject } from "../types/records";
import { pick_continue_target } from "./continueTarget";
import { attach_plan_creative_context } from "./planCreativeContext";

const project = (id: string, updatedAtMs: number) => ({ id, name: id, updatedAtMs }) as TrackProject;
const entry = (id: string, createdAtMs: number) => ({ id, fileName: `${id}.wav`, createdAtMs, score: 7.5 }) as AnalysisHistoryEntry;

describe("pick_continue_target", () => {
  // Lists as the commands answer them: the most recent first.
  it.each([
    { name: "no projects and no history", projects: [], history: [], expected: null },
    { name: "only projects", projects: [project("p1", 10)], history: [], expected: "project:p1" },
    { name: "only checks", projects: [], history: [entry("h1", 10)], expected: "check:h1" },
    {
      name: "a project updated at the same millisecond as the latest check",
      projects: [project("p1", 500), project("p0", 100)],
      history: [entry("h1", 500)],
      expected: "project:p1",
    },
    {
      name: "a check newer than every project",
      projects: [project("p1", 499), project("p0", 100)],
      history: [entry("h2", 500), entry("h1", 50)],
      expected: "check:h2",
    },
    { name: "a project newer than the check", projects: [project("p1", 900)], history: [entry("h1", 500)], expected: "project:p1" },
  ])("$name", ({ projects, history, expected }) => {
    const target = pick_continue_target(projects, history);
    const picked = target === null ? null : target.kind === "project" ? `project:${target.project.id}` : `check:${target.entry.id}`;
    expect(picked).toBe(expected);
  });
});

describe("attach_plan_creative_context", () => {
  const plan: ProductionPlanSnapshot = {
    planVersion: 1,
    knowledgeCatalogVersion: 1,
    sourceProfile: {} as ProductionPlanSnapshot["sourceProfile"],
    creativeContext: { briefVersion: 1, catalogVersion: 1, directionId: "pop", subgenreId: null },
    steps: [],
  };
  const brief = (choices: CreativeBriefDraft["choices"]): CreativeBriefDraft => ({
    briefVersion: 1,
    catalogVersion: 3,
    answers: {} as CreativeBriefDraft["answers"],
    choices,
  });

  it.each([
    {
      name: "a brief with a foundation choice gives its direction and subgenre",
      brief: brief([
        { role: "influence", directionId: "pop", subgenreId: "synth-pop" },
        { role: "foundation", directionId: "trap-drill", subgenreId: "uk-drill" },
      ]),
      expected: { briefVersion: 1, catalogVersion: 3, directionId: "trap-drill", subgenreId: "uk-drill" },
    },
    {
      name: "a foundation without a subgenre",
      brief: brief([{ role: "foundation", directionId: "ambient-cinematic", subgenreId: null }]),
      expected: { briefVersion: 1, catalogVersion: 3, directionId: "ambient-cinematic", subgenreId: null },
    },
    { name: "a brief without a foundation", brief: brief([{ role: "experiment", directionId: "pop", subgenreId: null }]), expected: null },
    { name: "no brief", brief: null, expected: null },
  ])("$name", ({ brief: given, expected }) => {
    const attached = attach_plan_creative_context(plan, given);
    expect(attached.creativeContext).toEqual(expected);
    // The rest of the plan is untouched and its keys keep their stored order.
    expect(Object.keys(attached)).toEqual(Object.keys(plan));
    expect(attached.steps).toBe(plan.steps);
  });
});

describe("home texts", () => {
  it("has a written Russian text for every key, the brand eyebrow alone the same in both", () => {
    const keys = Object.keys(homeTexts.en) as (keyof typeof homeTexts.en)[];
    expect(keys).toHaveLength(53);
    expect(Object.keys(homeTexts.ru).sort()).toEqual([...keys].sort());
    const same = keys.filter((key) => homeTexts.ru[key] === homeTexts.en[key]);
    expect(same).toEqual(["home.eyebrow"]);
    const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((match) => match[1]);
    for (const key of keys) {
      expect(placeholders(homeTexts.ru[key]), key).toEqual(placeholders(homeTexts.en[key]));
      if (key !== "home.eyebrow") expect(homeTexts.ru[key], key).toMatch(/[а-яё]/i);
    }
  });
});
