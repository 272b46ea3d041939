import { defineFamily } from "../family";

export const commandTexts = defineFamily({
  en: {
    "command.openStart": "Open Start",
    "command.findDirection": "Find a Direction",
    "command.setupProduction": "Plan My Track",
    "command.openAudioFile": "Open Audio File",
    "command.analyzeTrack": "Check Track",
    "command.openReferencePlayer": "Open Compare",
    "command.openProjects": "Open Projects",
    "command.openTraining": "Open Ear Training",
    "command.tapBpm": "Tap BPM",
    "command.openRecentFiles": "Open Recent Files",
    "command.openSettings": "Open Settings",
    "command.clearCurrentSession": "Clear Current Session",
  },
  ru: {
    "command.openStart": "Открыть начало",
    "command.findDirection": "Найти направление",
    "command.setupProduction": "Спланировать трек",
    "command.openAudioFile": "Открыть аудиофайл",
    "command.analyzeTrack": "Проверить трек",
    "command.openReferencePlayer": "Открыть сравнение",
    "command.openProjects": "Открыть проекты",
    "command.openTraining": "Открыть тренировку слуха",
    "command.tapBpm": "Отстучать темп",
    "command.openRecentFiles": "Открыть недавние файлы",
    "command.openSettings": "Открыть настройки",
    "command.clearCurrentSession": "Очистить текущую сессию",
  },
});
