import { describe, expect, it } from "vitest";

import type { CreativeQuestionnaireAnswers } from "../types/records";
import type { CreativeDirectionCatalog as CatalogShape, CuratedReferenceTrack } from "./catalogTypes";
import {
  assert_creative_answers,
  assert_creative_catalog,
  validate_creative_answers,
  validate_creative_catalog,
} from "./catalogValidation";
import { CreativeDirectionCatalog } from "./directionCatalog";
import { CreativeQuestionnaire } from "./questionnaire";

type Mutable<T> = { -readonly [K in keyof T]: Mutable<T[K]> };
type Catalog = Mutable<CatalogShape>;

function shipped(): Catalog {
  return structuredClone(CreativeDirectionCatalog) as Catalog;
}

function track(catalog: Catalog, direction: number, index: number): Mutable<CuratedReferenceTrack> {
  return catalog.directions[direction].referenceCuration.tracks[index];
}

function issues_of(catalog: Catalog): [string, string][] {
  return validate_creative_catalog(catalog).map((issue) => [issue.code, issue.path]);
}

describe("catalog validation", () => {
  it("finds nothing in the shipped catalog", () => {
    expect(validate_creative_catalog(CreativeDirectionCatalog)).toEqual([]);
    expect(() => assert_creative_catalog(CreativeDirectionCatalog)).not.toThrow();
  });

  const cases: [string, (catalog: Catalog) => void, [string, string][]][] = [
    ["version 0", (c) => (c.catalogVersion = 0), [["range", "catalogVersion"]]],
    ["fractional version", (c) => (c.catalogVersion = 1.5), [["range", "catalogVersion"]]],
    ["nine directions", (c) => c.directions.splice(9), [["count", "directions"]]],
    ["a repeated direction id", (c) => (c.directions[5].id = "hip-hop"), [["duplicate", "directions"]]],
    ["an id with capitals", (c) => (c.directions[2].id = "Pop"), [["format", "directions[2].id"]]],
    ["an id with a double hyphen", (c) => (c.directions[2].id = "po--p"), [["format", "directions[2].id"]]],
    ["a blank Russian name", (c) => (c.directions[0].name.ru = " \t"), [["empty", "directions[0].name.ru"]]],
    ["an empty fit hint", (c) => (c.directions[4].fitHint.en = ""), [["empty", "directions[4].fitHint.en"]]],
    ["one subgenre", (c) => c.directions[1].subgenres.splice(1), [["count", "directions[1].subgenres"]]],
    [
      "a repeated subgenre id",
      (c) => (c.directions[1].subgenres[2].id = "drill"),
      [["duplicate", "directions[1].subgenres"]],
    ],
    [
      "a subgenre distinction left empty",
      (c) => (c.directions[3].subgenres[1].distinction.ru = ""),
      [["empty", "directions[3].subgenres[1].distinction.ru"]],
    ],
    [
      "one accent signal",
      (c) => c.directions[3].subgenres[1].accentSignals.splice(1),
      [["count", "directions[3].subgenres[1].accentSignals"]],
    ],
    [
      "a repeated accent signal",
      (c) => (c.directions[3].subgenres[1].accentSignals[2] = "mood:warm"),
      [["duplicate", "directions[3].subgenres[1].accentSignals"]],
    ],
    [
      "an accent with an unknown prefix",
      (c) => (c.directions[3].subgenres[1].accentSignals[2] = "moods:warm"),
      [["format", "directions[3].subgenres[1].accentSignals[2]"]],
    ],
    [
      "an accent without a colon",
      (c) => (c.directions[3].subgenres[0].accentSignals[0] = "mood-intimate"),
      [["format", "directions[3].subgenres[0].accentSignals[0]"]],
    ],
    [
      "an accent naming no option still passes the form",
      (c) => (c.directions[3].subgenres[0].accentSignals[0] = "mood:jazzy"),
      [],
    ],
    ["a signal weight of 4", (c) => (c.directions[7].signals.grooves[2].weight = 4), [
      ["range", "directions[7].signals.grooves[2].weight"],
    ]],
    ["a signal weight of 0", (c) => (c.directions[0].signals.moods[0].weight = 0), [
      ["range", "directions[0].signals.moods[0].weight"],
    ]],
    ["an empty signal group", (c) => (c.directions[6].signals.vocals = []), [["empty", "directions[6].signals.vocals"]]],
    [
      "a repeated signal id",
      (c) => (c.directions[6].signals.vocals[1].id = "instrumental"),
      [["duplicate", "directions[6].signals.vocals"]],
    ],
    ["a tempo below 40", (c) => (c.directions[11].production.tempo.minBpm = 39), [
      ["range", "directions[11].production.tempo"],
    ]],
    ["a tempo above 220", (c) => (c.directions[6].production.tempo.maxBpm = 221), [
      ["range", "directions[6].production.tempo"],
    ]],
    ["a reversed tempo range", (c) => (c.directions[4].production.tempo.minBpm = 129), [
      ["range", "directions[4].production.tempo"],
    ]],
    ["a tempo that is not a number", (c) => (c.directions[4].production.tempo.maxBpm = Number.NaN), [
      ["range", "directions[4].production.tempo"],
    ]],
    ["an empty tempo feel", (c) => (c.directions[4].production.tempo.feel.ru = ""), [
      ["empty", "directions[4].production.tempo.feel.ru"],
    ]],
    ["an empty sound-design sentence", (c) => (c.directions[8].production.soundDesign.en = " "), [
      ["empty", "directions[8].production.soundDesign.en"],
    ]],
    ["one mixing risk", (c) => c.directions[8].production.mixingRisks.splice(1), [
      ["count", "directions[8].production.mixingRisks"],
    ]],
    ["an empty mixing risk", (c) => (c.directions[8].production.mixingRisks[1].ru = ""), [
      ["empty", "directions[8].production.mixingRisks[1].ru"],
    ]],
    [
      "a pending curation in a published catalog",
      (c) => {
        c.directions[2].referenceCuration.status = "pending";
        c.directions[2].referenceCuration.tracks = [];
      },
      [["status", "directions[2].referenceCuration.status"]],
    ],
    [
      "a pending curation with no tracks in a draft catalog",
      (c) => {
        c.status = "draft";
        c.directions[2].referenceCuration.status = "pending";
        c.directions[2].referenceCuration.tracks = [];
      },
      [],
    ],
    [
      "a pending curation that still holds tracks",
      (c) => {
        c.status = "draft";
        c.directions[2].referenceCuration.status = "pending";
        c.directions[2].referenceCuration.tracks[0].releaseYear = 3000;
      },
      [["status", "directions[2].referenceCuration.tracks"]],
    ],
    ["two tracks", (c) => c.directions[9].referenceCuration.tracks.splice(2), [
      ["count", "directions[9].referenceCuration.tracks"],
    ]],
    ["a repeated track id", (c) => (track(c, 9, 2).id = track(c, 9, 0).id), [
      ["duplicate", "directions[9].referenceCuration.tracks"],
    ]],
    ["a track id with a space", (c) => (track(c, 9, 2).id = "space song"), [
      ["format", "directions[9].referenceCuration.tracks[2].id"],
    ]],
    ["an empty artist", (c) => (track(c, 0, 1).artist = "  "), [
      ["empty", "directions[0].referenceCuration.tracks[1].artist"],
    ]],
    ["a search query holding a web address", (c) => (track(c, 0, 1).searchQuery = "https://example.com/x"), [
      ["format", "directions[0].referenceCuration.tracks[1].searchQuery"],
    ]],
    ["a web address in capitals", (c) => (track(c, 0, 1).searchQuery = "Listen at HTTP://EXAMPLE.COM"), [
      ["format", "directions[0].referenceCuration.tracks[1].searchQuery"],
    ]],
    ["a release year before 1900", (c) => (track(c, 5, 1).releaseYear = 1899), [
      ["range", "directions[5].referenceCuration.tracks[1].releaseYear"],
    ]],
    ["a fractional release year", (c) => (track(c, 5, 1).releaseYear = 1987.5), [
      ["range", "directions[5].referenceCuration.tracks[1].releaseYear"],
    ]],
    ["no release year", (c) => (track(c, 5, 1).releaseYear = null), []],
    ["no search platform", (c) => (track(c, 5, 1).preferredSearchPlatforms = []), [
      ["empty", "directions[5].referenceCuration.tracks[1].preferredSearchPlatforms"],
    ]],
    ["a repeated platform", (c) => (track(c, 5, 1).preferredSearchPlatforms = ["spotify", "spotify"]), [
      ["duplicate", "directions[5].referenceCuration.tracks[1].preferredSearchPlatforms"],
    ]],
    ["no listening goal", (c) => (track(c, 3, 0).listenFor = []), [
      ["count", "directions[3].referenceCuration.tracks[0].listenFor"],
    ]],
    ["four listening goals", (c) => {
      const goals = track(c, 3, 0).listenFor;
      goals.push({ ...goals[0], focus: "dynamics" }, { ...goals[0], focus: "arrangement" });
    }, [["count", "directions[3].referenceCuration.tracks[0].listenFor"]]],
    ["a repeated focus", (c) => (track(c, 3, 0).listenFor[1].focus = track(c, 3, 0).listenFor[0].focus), [
      ["duplicate", "directions[3].referenceCuration.tracks[0].listenFor"],
    ]],
    ["an empty note", (c) => (track(c, 3, 0).listenFor[1].note.en = ""), [
      ["empty", "directions[3].referenceCuration.tracks[0].listenFor[1].note.en"],
    ]],
    ["a review date without padding", (c) => (track(c, 3, 0).lastReviewedOn = "2026-7-18"), [
      ["format", "directions[3].referenceCuration.tracks[0].lastReviewedOn"],
    ]],
    ["an impossible date of the right form", (c) => (track(c, 3, 0).lastReviewedOn = "2026-13-45"), []],
    ["bundled audio", (c) => (track(c, 3, 0).rightsMode = "bundled" as "metadata-and-search-only"), [
      ["status", "directions[3].referenceCuration.tracks[0].rightsMode"],
    ]],
  ];

  it.each(cases)("reports %s as exactly its issue", (_what, mutate, expected) => {
    const catalog = shipped();
    mutate(catalog);
    expect(issues_of(catalog)).toEqual(expected);
  });

  it("runs every check and lists the issues in check order", () => {
    const catalog = shipped();
    catalog.directions[1].referenceCuration.tracks[0].lastReviewedOn = "18.07.2026";
    catalog.directions[1].signals.moods[0].weight = 5;
    catalog.directions[0].summary.en = "";
    catalog.catalogVersion = -1;
    expect(issues_of(catalog)).toEqual([
      ["range", "catalogVersion"],
      ["empty", "directions[0].summary.en"],
      ["range", "directions[1].signals.moods[0].weight"],
      ["format", "directions[1].referenceCuration.tracks[0].lastReviewedOn"],
    ]);
    expect(() => assert_creative_catalog(catalog)).toThrow(
      new Error(
        "Invalid creative direction catalog:\n" +
          "- catalogVersion: Catalog version must be a positive integer.\n" +
          "- directions[0].summary.en: Text must not be empty.\n" +
          "- directions[1].signals.moods[0].weight: Signal weight must be 1, 2 or 3.\n" +
          "- directions[1].referenceCuration.tracks[0].lastReviewedOn: Review date must use YYYY-MM-DD.",
      ),
    );
  });
});

describe("answer validation", () => {
  const valid: CreativeQuestionnaireAnswers = {
    moods: ["dark"],
    energy: "high",
    grooves: ["half-time"],
    density: "sparse",
    vocals: ["rap"],
    instruments: ["808", "electronic-drums", "synths"],
    contexts: ["headphones"],
  };

  const cases: [string, Partial<CreativeQuestionnaireAnswers>, [string, string, string][]][] = [
    ["sound answers", {}, []],
    ["an unknown energy", { energy: "loud" }, [["format", "answers.energy", "Unknown questionnaire value: loud."]]],
    ["an energy in capitals", { energy: "High" }, [["format", "answers.energy", "Unknown questionnaire value: High."]]],
    ["a repeated mood", { moods: ["dark", "dark"] }, [["duplicate", "answers.moods", "Values must be unique."]]],
    [
      "four distinct moods",
      { moods: ["dark", "warm", "calm", "tense"] },
      [["count", "answers.moods", "Select 1-3 values."]],
    ],
    ["no instruments", { instruments: [] }, [["count", "answers.instruments", "Select 1-4 values."]]],
    [
      "an unknown groove among two",
      { grooves: ["straight", "bouncy"] },
      [["format", "answers.grooves[1]", "Unknown questionnaire value: bouncy."]],
    ],
    [
      "an empty density",
      { density: "" },
      [["format", "answers.density", "Unknown questionnaire value: ."]],
    ],
    [
      "problems in several facets, in catalog facet order",
      { contexts: ["club", "live", "background"], moods: ["dark", "jazz"] },
      [
        ["format", "answers.moods[1]", "Unknown questionnaire value: jazz."],
        ["count", "answers.contexts", "Select 1-2 values."],
      ],
    ],
  ];

  it.each(cases)("%s", (_what, change, expected) => {
    const answers = { ...valid, ...change };
    expect(
      validate_creative_answers(answers, CreativeQuestionnaire).map((issue) => [issue.code, issue.path, issue.message]),
    ).toEqual(expected);
  });

  it("raises the issues as one text", () => {
    expect(() => assert_creative_answers({ ...valid, energy: "loud", vocals: [] }, CreativeQuestionnaire)).toThrow(
      new Error(
        "Invalid creative questionnaire answers:\n" +
          "- answers.energy: Unknown questionnaire value: loud.\n" +
          "- answers.vocals: Select 1-2 values.",
      ),
    );
  });
});
