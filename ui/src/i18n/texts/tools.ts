import { defineFamily } from "../family";

// The Tools screen: its tab row and what the tools share.
export const toolsTexts = defineFamily({
  en: {
    "tools.aria": "Producer tools",
    "tools.tabsAria": "Tool selection",
    "tools.bpm": "BPM Tap",
    "tools.delay": "Delay & Reverb",
    "tools.note": "Notes & Frequencies",
    "tools.exportName": "Export Name",
    "tools.stems": "Stem Set",
    "tools.copyFailed": "Could not copy to the clipboard",
  },
  ru: {
    "tools.aria": "Инструменты продюсера",
    "tools.tabsAria": "Выбор инструмента",
    "tools.bpm": "BPM Tap",
    "tools.delay": "Delay и Reverb",
    "tools.note": "Ноты и частоты",
    "tools.exportName": "Имя экспорта",
    "tools.stems": "Набор stems",
    "tools.copyFailed": "Не удалось скопировать в буфер обмена",
  },
});
