import { translate, type TextKey } from "../i18n/translate";
import type { TextValues } from "../i18n/translate";
import type { AppLanguage } from "../types/records";

/** A main-dictionary text whose key is built from a record's value (a kind, a status). */
export function text_of(language: AppLanguage | string, key: string, values?: TextValues): string {
  return translate(language, key as TextKey, values);
}
