import { describe, expect, it } from "vitest";

import type { CreativeBriefDraft, CreativeQuestionnaireAnswers } from "../types/records";
import type { CreativeDirectionCatalog as CatalogShape } from "./catalogTypes";
import {
  creative_experiment_score,
  generate_creative_brief,
  generate_creative_brief_excluding,
  restore_creative_brief,
  to_creative_brief_draft,
  type CreativeRecommendation,
} from "./briefGenerator";
import { CreativeDirectionCatalog, find_creative_direction } from "./directionCatalog";
import { classify_match_strength, score_creative_direction, score_creative_facet } from "./directionScoring";
import { answers_from_selection } from "./questionnaireSelection";
import { draw_surprise_answers } from "./surpriseDraw";

const TRAP_ANSWERS: CreativeQuestionnaireAnswers = {
  moods: ["dark"],
  energy: "high",
  grooves: ["half-time"],
  density: "sparse",
  vocals: ["rap"],
  instruments: ["808", "electronic-drums", "synths"],
  contexts: ["headphones"],
};

const AMBIENT_ANSWERS: CreativeQuestionnaireAnswers = {
  moods: ["calm"],
  energy: "medium",
  grooves: ["free"],
  density: "dense",
  vocals: ["choir"],
  instruments: ["strings"],
  contexts: ["live"],
};

const ALL_IDS = CreativeDirectionCatalog.directions.map((direction) => direction.id);

function summary(item: CreativeRecommendation) {
  return {
    role: item.role,
    directionId: item.directionId,
    subgenreId: item.subgenreId,
    matchStrength: item.matchStrength,
    normalizedScore: item.normalizedScore,
    matchedFacets: item.matchedFacets,
    tradeoffFacets: item.tradeoffFacets,
    contrastWithFoundation: item.contrastWithFoundation,
  };
}

describe("scores", () => {
  it("scores a facet as the mean of weight / 3, rounded to four decimals", () => {
    const signals = [
      { id: "a", weight: 3 },
      { id: "b", weight: 2 },
      { id: "c", weight: 1 },
    ];
    const cases: [string[], number][] = [
      [["a"], 1],
      [["b"], 0.6667],
      [["c"], 0.3333],
      [["a", "x"], 0.5],
      [["a", "b", "c"], 0.6667],
      [["b", "c", "x"], 0.3333],
      [["x"], 0],
      [[], 0],
    ];
    for (const [selected, expected] of cases) expect(score_creative_facet(selected, signals), selected.join()).toBe(expected);
  });

  it("weighs the rounded facet scores into the direction score", () => {
    const expected: [string, number][] = [
      ["trap-drill", 0.9508],
      ["garage-bass", 0.4905],
      ["hip-hop", 0.4905],
      ["techno", 0.4429],
      ["ambient-cinematic", 0.2881],
    ];
    for (const [id, score] of expected) {
      expect(score_creative_direction(find_creative_direction(id)!, TRAP_ANSWERS), id).toBe(score);
    }
    expect(score_creative_direction(find_creative_direction("ambient-cinematic")!, AMBIENT_ANSWERS)).toBe(0.6809);
  });

  it("classifies match strength at 0.72 and 0.42", () => {
    const cases: [number, string][] = [
      [1, "strong"],
      [0.72, "strong"],
      [0.7199, "compatible"],
      [0.42, "compatible"],
      [0.4199, "exploratory"],
      [0, "exploratory"],
    ];
    for (const [score, strength] of cases) expect(classify_match_strength(score), String(score)).toBe(strength);
  });
});

describe("generate_creative_brief", () => {
  it("builds the trap brief with its influence, experiment and reasons", () => {
    const result = generate_creative_brief(TRAP_ANSWERS);
    expect(result.briefVersion).toBe(1);
    expect(result.catalogVersion).toBe(1);
    expect(result.answers).toEqual(TRAP_ANSWERS);
    expect(result.answers).not.toBe(TRAP_ANSWERS);
    expect(result.recommendations.map(summary)).toEqual([
      {
        role: "foundation",
        directionId: "trap-drill",
        subgenreId: "modern-trap",
        matchStrength: "strong",
        normalizedScore: 0.9508,
        matchedFacets: ["moods", "energies", "grooves", "densities", "vocals", "instruments", "contexts"],
        tradeoffFacets: [],
        contrastWithFoundation: [],
      },
      {
        role: "influence",
        directionId: "garage-bass",
        subgenreId: "dubstep",
        matchStrength: "compatible",
        normalizedScore: 0.4905,
        matchedFacets: ["densities", "moods", "energies", "contexts", "grooves", "instruments"],
        tradeoffFacets: ["vocals"],
        contrastWithFoundation: ["vocals", "instruments"],
      },
      {
        role: "experiment",
        directionId: "hip-hop",
        subgenreId: "boom-bap",
        matchStrength: "compatible",
        normalizedScore: 0.4905,
        matchedFacets: ["vocals", "contexts", "moods", "densities", "instruments"],
        tradeoffFacets: ["energies", "grooves"],
        contrastWithFoundation: ["grooves", "moods", "instruments", "contexts"],
      },
    ]);
  });

  it("picks the experiment by fit and distance from the foundation", () => {
    const foundation = find_creative_direction("trap-drill")!;
    const experiment = (id: string) => {
      const direction = find_creative_direction(id)!;
      return creative_experiment_score(score_creative_direction(direction, TRAP_ANSWERS), direction, foundation);
    };
    expect(experiment("hip-hop")).toBeCloseTo(0.5537, 4);
    expect(experiment("ambient-cinematic")).toBeCloseTo(0.5377, 4);
    expect(experiment("techno")).toBeCloseTo(0.5018, 4);
  });

  it("lists every facet match with its selected and matched ids", () => {
    const [, influence] = generate_creative_brief(TRAP_ANSWERS).recommendations;
    expect(influence.facetMatches.map((match) => match.facet)).toEqual([
      "moods",
      "energies",
      "grooves",
      "densities",
      "vocals",
      "instruments",
      "contexts",
    ]);
    expect(influence.facetMatches[1]).toEqual({
      facet: "energies",
      selectedIds: ["high"],
      matchedIds: ["high"],
      normalizedScore: 0.6667,
    });
    expect(influence.facetMatches[4]).toEqual({ facet: "vocals", selectedIds: ["rap"], matchedIds: [], normalizedScore: 0 });
    // Only electronic-drums of 808, electronic-drums and synths is among the direction's signals.
    expect(influence.facetMatches[5]).toEqual({
      facet: "instruments",
      selectedIds: ["808", "electronic-drums", "synths"],
      matchedIds: ["electronic-drums"],
      normalizedScore: 0.3333,
    });
    // A signal of weight 1 still counts as matched.
    const [, , experiment] = generate_creative_brief(TRAP_ANSWERS).recommendations;
    expect(experiment.facetMatches[6]).toMatchObject({ matchedIds: ["headphones"], normalizedScore: 1 });
  });

  it("builds the ambient brief, whose experiment takes no subgenre", () => {
    const [foundation, , experiment] = generate_creative_brief(AMBIENT_ANSWERS).recommendations;
    expect(summary(foundation)).toMatchObject({
      directionId: "ambient-cinematic",
      normalizedScore: 0.6809,
      matchStrength: "compatible",
      subgenreId: "cinematic-underscore",
    });
    expect(experiment.directionId).toBe("pop");
    expect(experiment.subgenreId).toBeNull();
  });

  it("leaves excluded directions out unless fewer than three would remain", () => {
    const plain = generate_creative_brief(TRAP_ANSWERS);
    const withoutTrap = generate_creative_brief_excluding(TRAP_ANSWERS, ["trap-drill"]);
    expect(withoutTrap.recommendations.map((item) => item.directionId)).not.toContain("trap-drill");
    expect(withoutTrap.recommendations[0].directionId).toBe("garage-bass");
    expect(withoutTrap.recommendations[1].directionId).toBe("hip-hop");

    const eleven = ALL_IDS.filter((id) => id !== "pop");
    expect(generate_creative_brief_excluding(TRAP_ANSWERS, eleven)).toEqual(plain);
    expect(generate_creative_brief_excluding(TRAP_ANSWERS, ALL_IDS.slice(0, 10))).toEqual(plain);
    const lastThree = generate_creative_brief_excluding(TRAP_ANSWERS, ALL_IDS.slice(0, 9));
    expect(lastThree.recommendations.map((item) => item.directionId).sort()).toEqual(ALL_IDS.slice(9).sort());
    expect(generate_creative_brief_excluding(TRAP_ANSWERS, ["jazz"])).toEqual(plain);
  });

  it("raises the assertion texts for an unsound catalog or answers", () => {
    const broken = structuredClone(CreativeDirectionCatalog) as { -readonly [K in keyof CatalogShape]: CatalogShape[K] };
    broken.catalogVersion = 0;
    expect(() => generate_creative_brief(TRAP_ANSWERS, { catalog: broken })).toThrow(
      "Invalid creative direction catalog:\n- catalogVersion: Catalog version must be a positive integer.",
    );
    expect(() => generate_creative_brief({ ...TRAP_ANSWERS, energy: "loud" })).toThrow(
      "Invalid creative questionnaire answers:\n- answers.energy: Unknown questionnaire value: loud.",
    );
  });
});

describe("stored briefs", () => {
  it("stores the versions, the answers and the three choices", () => {
    const draft = to_creative_brief_draft(generate_creative_brief(AMBIENT_ANSWERS));
    expect(draft).toEqual({
      briefVersion: 1,
      catalogVersion: 1,
      answers: AMBIENT_ANSWERS,
      choices: [
        { role: "foundation", directionId: "ambient-cinematic", subgenreId: "cinematic-underscore" },
        { role: "influence", directionId: "rock-alternative", subgenreId: "pop-rock" },
        { role: "experiment", directionId: "pop", subgenreId: null },
      ],
    });
  });

  it("restores a brief whose choices follow from its answers", () => {
    const result = generate_creative_brief(TRAP_ANSWERS);
    const draft = JSON.parse(JSON.stringify(to_creative_brief_draft(result))) as CreativeBriefDraft;
    expect(restore_creative_brief(draft)).toEqual(result);
  });

  it("restores a brief drawn with another idea from its stored choices", () => {
    for (const answers of [TRAP_ANSWERS, AMBIENT_ANSWERS]) {
      const first = generate_creative_brief(answers);
      const another = generate_creative_brief_excluding(answers, [first.recommendations[0].directionId]);
      const draft = JSON.parse(JSON.stringify(to_creative_brief_draft(another))) as CreativeBriefDraft;
      const restored = restore_creative_brief(draft);
      expect(restored?.recommendations.map((item) => [item.role, item.directionId, item.subgenreId])).toEqual(
        draft.choices.map((choice) => [choice.role, choice.directionId, choice.subgenreId]),
      );
      // Scores, reasons and contrasts are those the brief was shown with.
      expect(restored).toEqual(another);
    }
  });

  it("gives back every idea drawn with the previous foundation left out", () => {
    for (const excluded of ALL_IDS) {
      for (const random of [0, 0.37, 0.81]) {
        const options = {
          excludeDirectionIds: [excluded],
          preferenceProfile: { version: 1 as const, favoriteDirectionIds: [excluded], exploration: "balanced" as const },
        };
        const answers = answers_from_selection(draw_surprise_answers(random, options))!;
        const idea = generate_creative_brief_excluding(answers, [excluded]);
        const stored = JSON.parse(JSON.stringify(to_creative_brief_draft(idea))) as CreativeBriefDraft;
        expect(restore_creative_brief(stored), `${excluded} ${random}`).toEqual(idea);
      }
    }
  });

  it("rebuilds edited choices of this catalog against the stored foundation", () => {
    const draft = to_creative_brief_draft(generate_creative_brief(TRAP_ANSWERS));
    draft.choices[1] = { role: "influence", directionId: "techno", subgenreId: null };
    const restored = restore_creative_brief(draft)!;
    expect(restored.recommendations[1]).toMatchObject({
      directionId: "techno",
      subgenreId: null,
      normalizedScore: 0.4429,
      matchStrength: "compatible",
    });
    expect(restored.recommendations[0].contrastWithFoundation).toEqual([]);
  });

  const refusals: [string, (draft: CreativeBriefDraft) => void][] = [
    ["catalog version 2", (d) => (d.catalogVersion = 2)],
    ["brief version 2", (d) => (d.briefVersion = 2)],
    ["an unknown direction id", (d) => (d.choices[1] = { ...d.choices[1], directionId: "jazz" })],
    ["a subgenre of another direction", (d) => (d.choices[2] = { ...d.choices[2], subgenreId: "drill" })],
    ["roles out of order", (d) => ([d.choices[0], d.choices[1]] = [d.choices[1], d.choices[0]])],
    ["a repeated direction", (d) => (d.choices[2] = { ...d.choices[1], role: "experiment" })],
    ["two choices", (d) => d.choices.pop()],
    ["invalid answers", (d) => (d.answers.energy = "loud")],
    ["answers missing a list", (d) => delete (d.answers as Partial<CreativeQuestionnaireAnswers>).moods],
    ["choices that are not a list", (d) => ((d as { choices: unknown }).choices = null)],
  ];

  it.each(refusals)("restores nothing for %s", (_what, change) => {
    const draft = to_creative_brief_draft(generate_creative_brief_excluding(TRAP_ANSWERS, ["trap-drill"]));
    change(draft);
    expect(restore_creative_brief(draft)).toBeNull();
  });

  it("restores nothing for a missing brief", () => {
    expect(restore_creative_brief(null)).toBeNull();
    expect(restore_creative_brief(undefined)).toBeNull();
  });
});
