import { defineFamily } from "../family";

// Reverb starting points from the tempo.
export const reverbTexts = defineFamily({
  en: {
    "reverb.tableAria": "Reverb starting points in milliseconds",
    "reverb.parameter": "Timing",
    "reverb.short": "Short",
    "reverb.medium": "Medium",
    "reverb.long": "Long",
    "reverb.preDelay": "Pre-delay",
    "reverb.decay": "Decay",
    "reverb.guidance": "Starting points only: keep the rhythm, then adjust decay by ear for the source and arrangement.",
  },
  ru: {
    "reverb.tableAria": "Стартовые значения реверберации в миллисекундах",
    "reverb.parameter": "Параметр",
    "reverb.short": "Короткая",
    "reverb.medium": "Средняя",
    "reverb.long": "Длинная",
    "reverb.preDelay": "Предзадержка",
    "reverb.decay": "Время спада",
    "reverb.guidance": "Это только отправная точка: держите ритм, а время спада доводите на слух под источник и аранжировку.",
  },
});
