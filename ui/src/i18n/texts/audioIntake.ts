import { defineFamily } from "../family";

// The audio intake of Track Check: the drop zone, the native dialog and the window's file drops.
export const audioIntakeTexts = defineFamily({
  en: {
    "audioIntake.analyzerTitle": "Open a track to check",
    "audioIntake.subtitle": "WAV, AIFF, FLAC or MP3 · the file is not uploaded.",
    "audioIntake.reading": "Reading",
    "audioIntake.drop": "Choose or Drop Audio File",
    "audioIntake.replace": "Replace Track",
    "audioIntake.release": "Release File",
    "audioIntake.formats": "WAV / AIFF / FLAC / MP3",
    "audioIntake.noFile": "No audio file selected",
    "audioIntake.metadataLoaded": "Audio metadata loaded",
    "audioIntake.fileRejected": "Audio file rejected",
    "audioIntake.dialogUnavailable": "File dialog unavailable",
    "audioIntake.selectionCancelled": "File selection cancelled",
    "audioIntake.dragUnavailable": "Drag and drop unavailable",
    "audioIntake.notRemembered": "The track is open, but it will not be remembered: local app data could not be saved",
  },
  ru: {
    "audioIntake.analyzerTitle": "Откройте трек для проверки",
    "audioIntake.subtitle": "WAV, AIFF, FLAC или MP3 · файл никуда не загружается.",
    "audioIntake.reading": "Читаю файл",
    "audioIntake.drop": "Выберите или перетащите аудиофайл",
    "audioIntake.replace": "Заменить трек",
    "audioIntake.release": "Отпустите файл",
    "audioIntake.formats": "WAV / AIFF / FLAC / MP3",
    "audioIntake.noFile": "Аудиофайл не выбран",
    "audioIntake.metadataLoaded": "Параметры файла прочитаны",
    "audioIntake.fileRejected": "Файл не принят",
    "audioIntake.dialogUnavailable": "Окно выбора файла недоступно",
    "audioIntake.selectionCancelled": "Выбор файла отменён",
    "audioIntake.dragUnavailable": "Перетаскивание недоступно",
    "audioIntake.notRemembered": "Трек открыт, но приложение его не запомнит: локальные данные не сохраняются",
  },
});
