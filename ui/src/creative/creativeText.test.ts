import { describe, expect, it } from "vitest";
import { creativeTexts } from "../i18n/texts/creative";
import { translate_creative } from "./creativeText";

const SERVICE_NAMES = new Set(["Spotify", "Apple Music", "YouTube Music"]);
const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();

describe("creative dictionary", () => {
  const keys = Object.keys(creativeTexts.en) as (keyof typeof creativeTexts.en)[];

  it("holds 116 keys with a Russian text for each that differs from English except service names", () => {
    expect(keys).toHaveLength(116);
    const same = keys.filter((key) => creativeTexts.ru[key] === creativeTexts.en[key]);
    expect(same.map((key) => creativeTexts.en[key]).filter((text) => !SERVICE_NAMES.has(text))).toEqual([]);
  });

  it("keeps the same placeholders in both languages and no Latin words in Russian but names", () => {
    for (const key of keys) {
      expect(placeholders(creativeTexts.ru[key]), key).toEqual(placeholders(creativeTexts.en[key]));
      const latin = creativeTexts.ru[key]
        .replace(/\{\w+\}/g, "")
        .replace(/Sonvira|Spotify|Apple Music|YouTube Music/g, "")
        .match(/[A-Za-z]+/g);
      expect(latin, key).toBeNull();
    }
  });

  it("fills every occurrence of a placeholder and falls back to English for other languages", () => {
    expect(translate_creative("ru", "creative.intro.title", { project: "Ночь" })).toBe(
      "Выберите ясное направление для проекта «Ночь»",
    );
    expect(translate_creative("en", "creative.selection.multi", { min: 1, max: 4 })).toBe("Choose 1-4 options");
    expect(translate_creative("de", "creative.results.reroll")).toBe("Another idea");
  });
});
