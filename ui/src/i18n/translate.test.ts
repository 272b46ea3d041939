import { describe, expect, it } from "vitest";
import { dictionaryFamilies, UiTextDictionary } from "./dictionary";
import { defineFeatureDictionary, feature_text, pick_localized } from "./feature";
import {
  fill_placeholders,
  has_text_key,
  locale_for_language,
  section_title,
  slot_in_sentence,
  slot_label,
  translate,
} from "./translate";

const placeholders = (text: string) => [...text.matchAll(/\{([A-Za-z0-9]+)\}/g)].map((m) => m[1]).sort();

describe("translate", () => {
  it("fills placeholders in both languages", () => {
    expect(translate("en", "app.selected", { fileName: "mix.wav" })).toBe("Selected: mix.wav");
    expect(translate("ru", "app.selected", { fileName: "mix.wav" })).toBe("Выбрано: mix.wav");
    expect(translate("en", "app.commandPaletteAria", { shortcut: translate("en", "app.commandK") })).toBe(
      "Open commands (⌘ K)",
    );
  });

  it("inserts numbers as plain text and replaces every occurrence", () => {
    expect(translate("en", "onboarding.progress", { current: 3, total: 14 })).toBe("Step 3 of 14");
    expect(fill_placeholders("{n} + {n} = {sum}", { n: 2, sum: 4 })).toBe("2 + 2 = 4");
  });

  it("leaves placeholders without a value and ignores values without a placeholder", () => {
    expect(translate("en", "onboarding.progress", { current: 1, unused: "x" })).toBe("Step 1 of {total}");
    expect(translate("en", "app.selected")).toBe("Selected: {fileName}");
  });

  it("never searches a value for its own placeholder, but later values search earlier insertions", () => {
    expect(translate("en", "app.selected", { fileName: "{fileName}.wav" })).toBe("Selected: {fileName}.wav");
    expect(fill_placeholders("{a}", { a: "{b}", b: "x" })).toBe("x");
    expect(fill_placeholders("{b}{a}", { b: "1", a: "{b}" })).toBe("1{b}");
  });

  it("answers an unknown language in English", () => {
    expect(translate("de", "section.settings")).toBe("Settings");
    expect(locale_for_language("de")).toBe("en-US");
    expect(locale_for_language("ru")).toBe("ru-RU");
  });

  it("titles sections and slots", () => {
    expect(section_title("en", "settings")).toBe("Settings");
    expect(section_title("ru", "settings")).toBe("Настройки");
    expect(section_title("ru", "bpm")).toBe("Инструменты");
    expect(slot_label("en", "a")).toBe("Your Track");
    expect(slot_label("ru", "b")).toBe("Референс");
    expect(slot_label("en", "anything")).toBe("Reference");
  });

  it.each([
    ["ru", "reference.loadFailed", "reference", "Не удалось загрузить референс"],
    ["ru", "reference.loadFailed", "masters", "Не удалось загрузить мастер B"],
    ["en", "reference.loadFailed", "reference", "Reference load failed"],
    ["en", "reference.loadFailed", "masters", "Master B load failed"],
  ] as const)("a slot named inside a sentence (%s, %s, %s)", (language, key, mode, shown) => {
    expect(translate(language, key, { slot: slot_in_sentence(language, slot_label(language, "b", mode)) })).toBe(shown);
  });

  it("knows its own keys only", () => {
    expect(has_text_key("app.selected")).toBe(true);
    expect(has_text_key("app")).toBe(false);
    expect(has_text_key("toString")).toBe(false);
    expect(has_text_key("constructor")).toBe(false);
  });
});

describe("main dictionary", () => {
  const en = UiTextDictionary.en as Record<string, string>;
  const ru = UiTextDictionary.ru as Record<string, string>;

  it("holds the same keys in both languages", () => {
    expect(Object.keys(ru).sort()).toEqual(Object.keys(en).sort());
  });

  it("gives every key a non-empty single-line text with the same placeholders", () => {
    for (const key of Object.keys(en)) {
      for (const text of [en[key], ru[key]]) {
        expect(text.trim(), key).not.toBe("");
        expect(text, key).not.toMatch(/[\n\r<>]/);
      }
      expect(placeholders(ru[key]), key).toEqual(placeholders(en[key]));
    }
  });

  it("uses dotted lower-camel keys named after their family, each key in one family only", () => {
    const seen = new Set<string>();
    for (const family of dictionaryFamilies) {
      const keys = Object.keys(family.en);
      const prefix = keys[0].split(".")[0];
      for (const key of keys) {
        expect(key).toMatch(/^[a-z][A-Za-z0-9]*(\.[a-z][A-Za-z0-9]*){1,2}$/);
        expect(key.split(".")[0], key).toBe(prefix);
        expect(seen.has(key), key).toBe(false);
        seen.add(key);
      }
    }
  });

  // The families in dictionary order with their sizes; `error` carries four rows beyond the
  // backend's audio and file texts for the project limits and a missing checklist item.
  const FAMILIES: [string, number][] = [
    ["app", 13],
    ["home", 53],
    ["error", 35],
    ["section", 7],
    ["command", 12],
    ["commandPalette", 5],
    ["reference", 113],
    ["references", 27],
    ["spectrum", 32],
    ["projects", 105],
    ["release", 63],
    ["report", 27],
    ["settings", 23],
    ["onboarding", 56],
    ["audioIntake", 14],
    ["recent", 4],
    ["batch", 42],
    ["audioMetadata", 10],
    ["analyzer", 122],
    ["exportChecker", 35],
    ["problemMap", 39],
    ["musical", 44],
    ["tools", 8],
    ["bpm", 13],
    ["delay", 16],
    ["reverb", 8],
    ["note", 19],
    ["exportName", 28],
    ["stem", 77],
  ];

  it("holds every family whole, in both languages", () => {
    const sizes = dictionaryFamilies.map((family): [string, number] => [Object.keys(family.en)[0].split(".")[0], Object.keys(family.en).length]);
    expect(new Map(sizes)).toEqual(new Map(FAMILIES));
    expect(Object.keys(en)).toHaveLength(FAMILIES.reduce((sum, [, size]) => sum + size, 0));
    expect(Object.keys(ru)).toHaveLength(Object.keys(en).length);
  });

  // Names, units and abbreviations read the same in both languages; every other text is translated.
  const SAME_IN_BOTH = new Set(["⌘ K", "RMS", "True Peak", "BPM", "BPM Tap", "English", "HTML", "Son Vi Ra", "WAV / AIFF / FLAC / MP3"]);

  it("writes every Russian text in Russian, except names, units and placeholder-only texts", () => {
    const untranslated = Object.keys(en).filter(
      (key) => ru[key] === en[key] && !SAME_IN_BOTH.has(en[key]) && /\p{L}{2}/u.test(en[key].replace(/\{[A-Za-z0-9]+\}/g, "")),
    );
    expect(untranslated).toEqual([]);
  });
});

describe("feature dictionaries and catalog texts", () => {
  const dictionary = defineFeatureDictionary({
    en: { title: "Round {n} of {total}", only: "English" },
    ru: { title: "Раунд {n} из {total}", only: "" },
  });

  it("looks texts up by the family's rule", () => {
    expect(feature_text(dictionary, "ru", "title", { n: 2, total: 8 })).toBe("Раунд 2 из 8");
    expect(feature_text(dictionary, "fr", "title", { n: 1 }, "english-fallback")).toBe("Round 1 of {total}");
    expect(feature_text(dictionary, "fr", "only", undefined, "russian-or-english")).toBe("English");
    expect(feature_text(dictionary, "ru", "only", undefined, "language-only")).toBe("");
  });

  it("picks the member of the language", () => {
    expect(pick_localized({ ru: "Хаус", en: "House" }, "ru")).toBe("Хаус");
    expect(pick_localized({ ru: "Хаус", en: "House" }, "en")).toBe("House");
  });
});
