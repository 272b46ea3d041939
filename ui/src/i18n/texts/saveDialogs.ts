// The titles of the native dialogs, English and Russian, by key: the reports' save and open dialogs, and the
// open and folder dialogs that choose the files and folders the screens work on.
import { defineFeatureDictionary, feature_text } from "../feature";

export const saveDialogTexts = defineFeatureDictionary({
  en: {
    checkHtml: "Save Sonvira Report",
    checkJson: "Save Sonvira JSON Backup",
    checkJsonImport: "Import Sonvira JSON Backup",
    projectHtml: "Save Project Report",
    projectPdf: "Save Project PDF Report",
    checkTrack: "Open Track to Check",
    compareSlot: "Open Track for Compare",
    referenceTrack: "Choose Reference Track",
    projectAudio: "Choose Project Audio File",
    projectLinkedFile: "Link File to Project",
    renameExport: "Choose Export to Rename",
    batchFolder: "Choose Folder for Batch Check",
    stemFolder: "Choose Stem Folder",
  },
  ru: {
    checkHtml: "Сохранить отчёт Sonvira",
    checkJson: "Сохранить JSON-копию Sonvira",
    checkJsonImport: "Импорт JSON-копии Sonvira",
    projectHtml: "Сохранить отчёт проекта",
    projectPdf: "Сохранить PDF-отчёт проекта",
    checkTrack: "Открыть трек для проверки",
    compareSlot: "Открыть трек для сравнения",
    referenceTrack: "Выбрать референс",
    projectAudio: "Выбрать аудиофайл проекта",
    projectLinkedFile: "Привязать файл к проекту",
    renameExport: "Выбрать экспорт для переименования",
    batchFolder: "Выбрать папку для пакетной проверки",
    stemFolder: "Выбрать папку со стемами",
  },
});

export type SaveDialogTitle = keyof typeof saveDialogTexts.en;

/** A dialog title in the interface language: Russian for "ru", English for every other language. */
export function dialog_title(language: string, key: SaveDialogTitle): string {
  return feature_text(saveDialogTexts, language, key, undefined, "russian-or-english");
}
