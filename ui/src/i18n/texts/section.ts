import { defineFamily } from "../family";

export const sectionTexts = defineFamily({
  en: {
    "section.home": "Start",
    "section.reference": "Compare",
    "section.analyzer": "Track Check",
    "section.projects": "Projects",
    "section.training": "Training",
    "section.bpm": "Tools",
    "section.settings": "Settings",
  },
  ru: {
    "section.home": "Начать",
    "section.reference": "Сравнение",
    "section.analyzer": "Проверка трека",
    "section.projects": "Проекты",
    "section.training": "Тренировка",
    "section.bpm": "Инструменты",
    "section.settings": "Настройки",
  },
});
