import { defineFamily } from "../family";

export const appTexts = defineFamily({
  en: {
    "app.selected": "Selected: {fileName}",
    "app.restored": "Restored: {fileName}",
    "app.currentSessionCleared": "Current session cleared",
    "app.selectAudioFirst": "Select an audio file first",
    "app.referenceReady": "Compare ready: {fileName}",
    "app.openAudioFile": "Open Audio File",
    "app.sidebarAria": "Primary sections",
    "app.mainWorkflowAria": "Track workflow",
    "app.utilities": "Utilities",
    "app.commandK": "⌘ K",
    "app.commandPaletteAria": "Open commands ({shortcut})",
    "app.dismissStatus": "Dismiss notification",
    "app.savingBeforeClose": "Saving before the window closes…",
  },
  ru: {
    "app.selected": "Выбрано: {fileName}",
    "app.restored": "Восстановлено: {fileName}",
    "app.currentSessionCleared": "Текущая сессия очищена",
    "app.selectAudioFirst": "Сначала выберите аудиофайл",
    "app.referenceReady": "Готово к сравнению: {fileName}",
    "app.openAudioFile": "Открыть аудиофайл",
    "app.sidebarAria": "Основные разделы",
    "app.mainWorkflowAria": "Работа с треком",
    "app.utilities": "Утилиты",
    "app.commandK": "⌘ K",
    "app.commandPaletteAria": "Открыть команды ({shortcut})",
    "app.dismissStatus": "Закрыть уведомление",
    "app.savingBeforeClose": "Сохраняю перед закрытием окна…",
  },
});
