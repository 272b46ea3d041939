import type { AppLanguage, AppSection, FOLDED_APP_SECTIONS } from "../types/records";
import { UiTextDictionary, type TextKey } from "./dictionary";

export type { TextKey } from "./dictionary";

/** Placeholder values in the order they are applied; numbers are inserted in their plain text form. */
export type TextValues = Readonly<Record<string, string | number>>;

/**
 * Replaces `{name}` placeholders one value after another. Each step works on the text the previous
 * step left, so text inserted by an earlier value is searched by later ones, but a value is never
 * searched for its own placeholder. A placeholder without a value stays as it is.
 */
export function fill_placeholders(text: string, values?: TextValues): string {
  if (!values) {
    return text;
  }
  let result = text;
  for (const [name, value] of Object.entries(values)) {
    result = result.split(`{${name}}`).join(String(value));
  }
  return result;
}

function table_for(language: string): Readonly<Record<string, string>> | undefined {
  return language === "en" || language === "ru" ? UiTextDictionary[language] : undefined;
}

/**
 * The text of `key` in `language`, with its placeholders filled. A language without a dictionary,
 * or a key its dictionary lacks, falls back to English; a key missing from both shows the key itself
 * so that the gap is visible rather than silent.
 */
export function translate(
  language: AppLanguage | string,
  key: TextKey,
  values?: TextValues,
): string {
  const text = table_for(language)?.[key] ?? UiTextDictionary.en[key] ?? key;
  return fill_placeholders(text, values);
}

/** True when the English main dictionary holds `key` as an entry of its own. */
export function has_text_key(key: string): key is TextKey {
  return Object.prototype.hasOwnProperty.call(UiTextDictionary.en, key);
}

/** A section with a screen of its own: every stored section but the folded ones. */
export type SectionId = Exclude<AppSection, (typeof FOLDED_APP_SECTIONS)[number]>;

export function section_title(language: AppLanguage | string, sectionId: SectionId): string {
  return translate(language, `section.${sectionId}`);
}

/** The name of slot A or B: "Master A"/"Master B" when two masters are compared, else the track and reference. */
export function slot_label(language: AppLanguage | string, slot: string, mode: "reference" | "masters" = "reference"): string {
  if (mode === "masters") return translate(language, slot === "a" ? "reference.masterA" : "reference.masterB");
  return translate(language, slot === "a" ? "reference.trackA" : "reference.referenceB");
}

/**
 * A slot's name where it stands inside a sentence. English names are title-cased labels and stay as
 * they are; Russian capitalises only a sentence's first word, so the name starts in lower case
 * ("Не удалось загрузить референс", "… мастер A").
 */
export function slot_in_sentence(language: AppLanguage | string, label: string): string {
  if (language !== "ru" || label.length === 0) return label;
  return label.charAt(0).toLocaleLowerCase("ru-RU") + label.slice(1);
}

export function locale_for_language(language: AppLanguage | string): "ru-RU" | "en-US" {
  return language === "ru" ? "ru-RU" : "en-US";
}

/** The British-English variant used by the musical and production cues. */
export function british_locale_for_language(language: AppLanguage | string): "ru-RU" | "en-GB" {
  return language === "ru" ? "ru-RU" : "en-GB";
}
