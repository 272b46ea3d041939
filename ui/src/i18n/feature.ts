import type { AppLanguage } from "../types/records";
import { fill_placeholders, type TextValues } from "./translate";

/**
 * A screen family's own dictionary: the same key set in both languages. The compiler holds the
 * Russian table to the English keys.
 */
export interface FeatureDictionary<K extends string> {
  en: Readonly<Record<K, string>>;
  ru: Readonly<Record<K, string>>;
}

export function defineFeatureDictionary<K extends string>(dictionary: {
  en: Record<K, string>;
  ru: Record<NoInfer<K>, string>;
}): FeatureDictionary<K> {
  return dictionary;
}

/**
 * How a feature dictionary picks its table:
 * - "english-fallback": the language's text, else the English one (assessment, creative direction);
 * - "language-only": the language's table as it is (wizard, plan, hand-off);
 * - "russian-or-english": "ru" gives Russian, every other language English (Ear Lab).
 */
export type FeatureLookupRule = "english-fallback" | "language-only" | "russian-or-english";

export function feature_text<K extends string>(
  dictionary: FeatureDictionary<K>,
  language: AppLanguage | string,
  key: K,
  values?: TextValues,
  rule: FeatureLookupRule = "english-fallback",
): string {
  let text: string | undefined;
  if (rule === "russian-or-english") {
    text = (language === "ru" ? dictionary.ru : dictionary.en)[key];
  } else {
    const table = language === "ru" ? dictionary.ru : language === "en" ? dictionary.en : undefined;
    text = table?.[key];
    if (text === undefined && rule === "english-fallback") {
      text = dictionary.en[key];
    }
    if (text === undefined && rule === "language-only") {
      text = dictionary.en[key];
    }
  }
  return fill_placeholders(text ?? key, values);
}

/** A catalog display text: both members are always present. */
export interface LocalizedText {
  ru: string;
  en: string;
}

export function pick_localized(text: LocalizedText, language: AppLanguage | string): string {
  return language === "ru" ? text.ru : text.en;
}
