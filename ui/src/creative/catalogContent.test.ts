import { describe, expect, it } from "vitest";

import type { LocalizedText } from "../i18n/feature";
import { PRODUCTION_SENTENCE_KEYS } from "./catalogTypes";
import { CreativeDirectionCatalog } from "./directionCatalog";
import { CreativeQuestionnaire } from "./questionnaire";

interface Found {
  path: string;
  text: LocalizedText;
}

function is_localized(value: unknown): value is LocalizedText {
  if (typeof value !== "object" || value === null) return false;
  const keys = Object.keys(value).sort();
  return keys.length === 2 && keys[0] === "en" && keys[1] === "ru";
}

/** Every {ru, en} pair under a value, with its path. */
function localized_texts(value: unknown, path: string, out: Found[] = []): Found[] {
  if (is_localized(value)) {
    out.push({ path, text: value });
  } else if (Array.isArray(value)) {
    value.forEach((item, i) => localized_texts(item, `${path}[${i}]`, out));
  } else if (typeof value === "object" && value !== null) {
    for (const [key, item] of Object.entries(value)) localized_texts(item, `${path}.${key}`, out);
  }
  return out;
}

const ALL = [
  ...localized_texts(CreativeDirectionCatalog, "catalog"),
  ...localized_texts(CreativeQuestionnaire, "questionnaire"),
];

/** Names that Russian producers write as they stand. */
const SAME_IN_BOTH = new Set(["UK garage", "2-step", "808"]);

/** The prose of the directions: every text that should read as a sentence of its own. */
const PROSE = CreativeDirectionCatalog.directions.flatMap((direction) => [
  direction.summary,
  direction.fitHint,
  ...direction.subgenres.map((subgenre) => subgenre.distinction),
  direction.production.tempo.feel,
  ...PRODUCTION_SENTENCE_KEYS.map((key) => direction.production[key]),
  ...direction.production.mixingRisks,
  ...direction.referenceCuration.tracks.flatMap((track) => track.listenFor.map((goal) => goal.note)),
]);

describe("catalog texts in both languages", () => {
  it("finds every text in the catalog and questionnaire", () => {
    // 12 directions x (name, summary, fit hint, 3 x (name, distinction), feel, 8 sentences, 2 risks, 6 notes)
    // and 7 facets x (question, hint) with 47 options x (label, description).
    expect(ALL).toHaveLength(12 * (3 + 6 + 1 + 8 + 2 + 6) + 7 * 2 + 47 * 2);
  });

  it("fills both members of every text", () => {
    for (const { path, text } of ALL) {
      expect(text.en.trim(), `${path}.en`).not.toBe("");
      expect(text.ru.trim(), `${path}.ru`).not.toBe("");
      expect(text.en, path).toBe(text.en.trim());
      expect(text.ru, path).toBe(text.ru.trim());
    }
  });

  it("writes the Russian member in Russian, apart from names", () => {
    for (const { path, text } of ALL) {
      if (SAME_IN_BOTH.has(text.en)) continue;
      expect(text.ru, path).not.toBe(text.en);
      expect(text.ru, path).toMatch(/[а-яё]/i);
    }
  });

  it("holds no placeholder text", () => {
    for (const { path, text } of ALL) {
      for (const member of [text.en, text.ru]) {
        expect(member, path).not.toMatch(/TODO|TBD|FIXME|lorem|placeholder|xxx|\?\?|\.\.\.|…|\{\w+\}/i);
      }
    }
  });

  it("writes the direction prose as single sentences, none of them twice", () => {
    for (const language of ["en", "ru"] as const) {
      const seen = new Set<string>();
      for (const text of PROSE) {
        const sentence = text[language];
        expect(sentence, sentence).toMatch(/[.]$/);
        // One sentence: no full stop followed by a new sentence inside ("Mr." and "N.Y." are names).
        expect(sentence.replace(/Mr\.|N\.Y\./g, ""), sentence).not.toMatch(/[.!?] \p{Lu}/u);
        expect(seen.has(sentence), `repeated: ${sentence}`).toBe(false);
        seen.add(sentence);
      }
    }
  });

  it("opens fit hints and listening notes in their forms", () => {
    for (const direction of CreativeDirectionCatalog.directions) {
      expect(direction.fitHint.en, direction.id).toMatch(/^A fit (when|for) /);
      expect(direction.fitHint.ru, direction.id).toMatch(/^Подходит(, когда| для) /);
      for (const track of direction.referenceCuration.tracks) {
        for (const goal of track.listenFor) {
          expect(goal.note.en, track.id).toMatch(/^How /);
          expect(goal.note.ru, track.id).toMatch(/^Как /);
        }
      }
    }
  });
});

describe("reference tracks", () => {
  const tracks = CreativeDirectionCatalog.directions.flatMap((direction) =>
    direction.referenceCuration.tracks.map((track) => ({ direction: direction.id, track })),
  );

  it("ships three per direction, 36 different recordings", () => {
    expect(tracks).toHaveLength(36);
    for (const direction of CreativeDirectionCatalog.directions) {
      expect(direction.referenceCuration.status).toBe("ready");
      expect(direction.referenceCuration.tracks, direction.id).toHaveLength(3);
    }
    const recordings = new Set(tracks.map(({ track }) => `${track.artist.toLowerCase()}|${track.title.toLowerCase()}`));
    expect(recordings.size).toBe(36);
  });

  it("searches for the artist and the title, on all four services, with two different goals", () => {
    for (const { direction, track } of tracks) {
      const label = `${direction}/${track.id}`;
      expect(track.searchQuery, label).toBe(`${track.artist} ${track.title}`);
      expect(track.preferredSearchPlatforms, label).toEqual(["yandex-music", "spotify", "apple-music", "youtube-music"]);
      expect(track.listenFor, label).toHaveLength(2);
      expect(track.listenFor[0].focus, label).not.toBe(track.listenFor[1].focus);
      expect(track.lastReviewedOn, label).toBe("2026-07-18");
      expect(track.rightsMode, label).toBe("metadata-and-search-only");
      if (track.releaseYear !== null) expect(track.releaseYear, label).toBeLessThanOrEqual(2026);
    }
  });
});
