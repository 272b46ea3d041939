import { describe, expect, it } from "vitest";

import type { CreativeFacetId } from "./catalogTypes";
import { suggest_facet_options } from "./facetSuggestion";
import {
  answers_from_selection,
  apply_facet_suggestion,
  can_select_facet_option,
  empty_questionnaire_selection,
  is_facet_complete,
  select_facet_option,
  selection_from_answers,
  trim_single_choice_facets,
  type CreativeQuestionnaireSelection,
} from "./questionnaireSelection";

const TRAP: CreativeQuestionnaireSelection = {
  moods: ["dark"],
  energies: ["high"],
  grooves: ["half-time"],
  densities: ["sparse"],
  vocals: ["rap"],
  instruments: ["808", "electronic-drums", "synths"],
  contexts: ["headphones"],
};

function with_facet(facet: CreativeFacetId, values: string[]): CreativeQuestionnaireSelection {
  return { ...empty_questionnaire_selection(), [facet]: values };
}

describe("questionnaire selection", () => {
  it("replaces a single-choice facet and toggles instruments up to four", () => {
    const cases: [string, CreativeQuestionnaireSelection, CreativeFacetId, string, string[]][] = [
      ["a first mood", empty_questionnaire_selection(), "moods", "dark", ["dark"]],
      ["another mood replaces it", with_facet("moods", ["dark"]), "moods", "calm", ["calm"]],
      ["the selected mood stays", with_facet("moods", ["dark"]), "moods", "dark", ["dark"]],
      ["an unknown mood", with_facet("moods", ["dark"]), "moods", "jazz", ["dark"]],
      ["an option of another facet", with_facet("energies", ["low"]), "energies", "dark", ["low"]],
      ["an instrument is appended", with_facet("instruments", ["808"]), "instruments", "pads", ["808", "pads"]],
      ["a selected instrument is removed", with_facet("instruments", ["808", "pads"]), "instruments", "808", ["pads"]],
      ["an unknown instrument", with_facet("instruments", ["808"]), "instruments", "kazoo", ["808"]],
      [
        "a fifth instrument is refused",
        with_facet("instruments", ["808", "pads", "synths", "samples"]),
        "instruments",
        "strings",
        ["808", "pads", "synths", "samples"],
      ],
      [
        "one of four can still be removed",
        with_facet("instruments", ["808", "pads", "synths", "samples"]),
        "instruments",
        "pads",
        ["808", "synths", "samples"],
      ],
    ];
    for (const [what, selection, facet, id, expected] of cases) {
      const before = structuredClone(selection);
      expect(select_facet_option(selection, facet, id)[facet], what).toEqual(expected);
      expect(selection, `${what} leaves its argument`).toEqual(before);
    }
  });

  it("enables an option while the facet has room or when it is selected", () => {
    const full = with_facet("instruments", ["808", "pads", "synths", "samples"]);
    expect(can_select_facet_option(full, "instruments", "pads")).toBe(true);
    expect(can_select_facet_option(full, "instruments", "strings")).toBe(false);
    expect(can_select_facet_option(with_facet("instruments", ["808"]), "instruments", "strings")).toBe(true);
    expect(can_select_facet_option(with_facet("moods", ["dark"]), "moods", "calm")).toBe(true);
  });

  it("applies a suggestion cut to what the facet takes", () => {
    const start = with_facet("moods", ["calm"]);
    expect(apply_facet_suggestion(start, "moods", ["dark", "warm"]).moods).toEqual(["dark"]);
    expect(apply_facet_suggestion(start, "moods", ["jazz", "warm"]).moods).toEqual(["warm"]);
    expect(apply_facet_suggestion(start, "moods", ["jazz"]).moods).toEqual(["calm"]);
    expect(apply_facet_suggestion(start, "moods", []).moods).toEqual(["calm"]);
    expect(
      apply_facet_suggestion(start, "instruments", ["808", "808", "kazoo", "pads", "synths", "samples", "strings"])
        .instruments,
    ).toEqual(["808", "pads", "synths", "samples"]);
    expect(start.instruments).toEqual([]);
  });

  it("turns a complete selection into answers and back", () => {
    expect(answers_from_selection(empty_questionnaire_selection())).toBeNull();
    expect(answers_from_selection({ ...TRAP, contexts: [] })).toBeNull();
    expect(answers_from_selection({ ...TRAP, instruments: ["808", "pads", "synths", "samples", "strings"] })).toBeNull();
    expect(answers_from_selection({ ...TRAP, energies: ["high", "low"] })).toBeNull();
    const answers = answers_from_selection(TRAP)!;
    expect(answers).toEqual({
      moods: ["dark"],
      energy: "high",
      grooves: ["half-time"],
      density: "sparse",
      vocals: ["rap"],
      instruments: ["808", "electronic-drums", "synths"],
      contexts: ["headphones"],
    });
    expect(selection_from_answers(answers)).toEqual(TRAP);
  });

  it("trims single-choice facets of a stored brief to their first value", () => {
    const stored = selection_from_answers({
      moods: ["dark", "warm", "calm"],
      energy: "high",
      grooves: ["swung", "broken"],
      density: "sparse",
      vocals: ["rap", "spoken"],
      instruments: ["808", "pads"],
      contexts: ["club", "live"],
    });
    expect(is_facet_complete(stored, "moods")).toBe(true);
    const trimmed = trim_single_choice_facets(stored);
    expect(trimmed).toEqual({
      moods: ["dark"],
      energies: ["high"],
      grooves: ["swung"],
      densities: ["sparse"],
      vocals: ["rap"],
      instruments: ["808", "pads"],
      contexts: ["club"],
    });
    expect(stored.moods).toHaveLength(3);
  });
});

describe("suggest_facet_options", () => {
  it("suggests nothing before any other facet is answered", () => {
    expect(suggest_facet_options(empty_questionnaire_selection(), "moods")).toBeNull();
    // The facet on screen itself does not count.
    expect(suggest_facet_options(with_facet("moods", ["dark"]), "moods")).toBeNull();
    // Values no direction likes add up to nothing.
    expect(suggest_facet_options(with_facet("moods", ["jazz"]), "energies")).toBeNull();
  });

  it("follows the direction the other answers point to most", () => {
    // trap-drill and techno both weigh dark 3; the earlier in the catalog wins.
    expect(suggest_facet_options(with_facet("moods", ["dark"]), "energies")).toEqual({
      directionId: "trap-drill",
      optionIds: ["high"],
    });
    expect(suggest_facet_options({ ...TRAP, instruments: [] }, "instruments")).toEqual({
      directionId: "trap-drill",
      optionIds: ["808", "electronic-drums", "synths"],
    });
    // Later questions already answered count too.
    expect(suggest_facet_options(with_facet("contexts", ["background"]), "moods")).toEqual({
      directionId: "lofi-chill",
      optionIds: ["calm"],
    });
    // pop, rnb-soul, rock-alternative and indie-bedroom all weigh melodic 3: pop comes first.
    expect(suggest_facet_options(with_facet("vocals", ["melodic"]), "moods")).toEqual({
      directionId: "pop",
      optionIds: ["uplifting"],
    });
  });
});
