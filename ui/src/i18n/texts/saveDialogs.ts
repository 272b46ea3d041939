// The titles of the native save and open dialogs of the reports, English and Russian, by key.
import { defineFeatureDictionary, feature_text } from "../feature";

export const saveDialogTexts = defineFeatureDictionary({
  en: {
    checkHtml: "Save Sonvira Report",
    checkJson: "Save Sonvira JSON Backup",
    checkJsonImport: "Import Sonvira JSON Backup",
    projectHtml: "Save Project Report",
    projectPdf: "Save Project PDF Report",
  },
  ru: {
    checkHtml: "Сохранить отчёт Sonvira",
    checkJson: "Сохранить JSON-копию Sonvira",
    checkJsonImport: "Импорт JSON-копии Sonvira",
    projectHtml: "Сохранить отчёт проекта",
    projectPdf: "Сохранить PDF-отчёт проекта",
  },
});

export type SaveDialogTitle = keyof typeof saveDialogTexts.en;

/** A dialog title in the interface language: Russian for "ru", English for every other language. */
export function dialog_title(language: string, key: SaveDialogTitle): string {
  return feature_text(saveDialogTexts, language, key, undefined, "russian-or-english");
}
