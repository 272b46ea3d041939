import { defineFamily } from "../family";

// Tap tempo.
export const bpmTexts = defineFamily({
  en: {
    "bpm.aria": "BPM Tap",
    "bpm.current": "Current BPM",
    "bpm.tap": "Tap",
    "bpm.reset": "Reset",
    "bpm.statsAria": "BPM statistics",
    "bpm.rounded": "Rounded BPM",
    "bpm.taps": "Taps",
    "bpm.intervals": "Intervals",
    "bpm.averageMs": "Average ms",
    "bpm.statusIgnoredDouble": "Ignored double tap",
    "bpm.statusNewWindow": "New tempo window",
    "bpm.statusReady": "BPM Tap ready",
    "bpm.statusSecondTap": "Waiting for second tap",
  },
  ru: {
    "bpm.aria": "Определение темпа по нажатиям",
    "bpm.current": "Текущий BPM",
    "bpm.tap": "Тап",
    "bpm.reset": "Сброс",
    "bpm.statsAria": "Статистика темпа",
    "bpm.rounded": "BPM, округлённо",
    "bpm.taps": "Нажатия",
    "bpm.intervals": "Интервалы",
    "bpm.averageMs": "Среднее, мс",
    "bpm.statusIgnoredDouble": "Двойное нажатие проигнорировано",
    "bpm.statusNewWindow": "Новое окно темпа",
    "bpm.statusReady": "BPM Tap готов",
    "bpm.statusSecondTap": "Ожидание второго нажатия",
  },
});
