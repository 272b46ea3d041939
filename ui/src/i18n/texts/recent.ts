import { defineFamily } from "../family";

// The recent tracks of Track Check.
export const recentTexts = defineFamily({
  en: {
    "recent.tracksTitle": "Recent tracks",
    "recent.tracksHint": "Continue a previous check",
    "recent.openForCheck": "Open for check",
    "recent.fileOpened": "Recent file opened",
  },
  ru: {
    "recent.tracksTitle": "Недавние треки",
    "recent.tracksHint": "Продолжите одну из прошлых проверок",
    "recent.openForCheck": "Открыть для проверки",
    "recent.fileOpened": "Недавний файл открыт",
  },
});
