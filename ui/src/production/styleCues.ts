// Style cues: arrangement and drum hints chosen from the measured energy and transient profiles.
import { pick_localized, type LocalizedText } from "../i18n/feature";
import { format_british_number } from "../i18n/format";
import { STYLE_CUE_IDS, type AppLanguage, type MusicalAnalysisResult, type StyleCueId } from "../types/records";

/** The checked version a plan's musical insight is taken from, as the project hands it to the plan. */
export interface MusicalInsightContext {
  sourceHistoryEntryId: string;
  sourceFileName: string;
  musicalAnalysis: MusicalAnalysisResult;
}

export interface StyleCue {
  id: StyleCueId;
  title: LocalizedText;
  arrangementTemplate: LocalizedText;
  drumTemplate: LocalizedText;
}

export interface StyleCueOption extends StyleCue {
  /** Why the cue was chosen, in the display language. */
  reason: string;
}

export const STYLE_CUES: Readonly<Record<StyleCueId, StyleCue>> = {
  "steady-energy": {
    id: "steady-energy",
    title: { en: "Steady movement", ru: "Ровное движение" },
    arrangementTemplate: {
      en: "Keep one 8-bar core and change one layer every 4 bars.",
      ru: "Держите одно 8-тактовое ядро и меняйте по одному слою каждые 4 такта.",
    },
    drumTemplate: {
      en: "Repeat the main 2-bar pattern; reserve variation for the end of the cycle.",
      ru: "Повторяйте основной 2-тактовый паттерн, а вариации оставьте на конец цикла.",
    },
  },
  "section-contrast": {
    id: "section-contrast",
    title: { en: "Contrasting sections", ru: "Контрастные секции" },
    arrangementTemplate: {
      en: "Alternate quieter and peak sections; change no more than two layers at a transition.",
      ru: "Чередуйте тихие и пиковые секции; на переходе меняйте не больше двух слоёв.",
    },
    drumTemplate: {
      en: "Remove some accents in the quieter section and restore the full pattern at the peak.",
      ru: "В тихой секции уберите часть акцентов, а на пике верните полный паттерн.",
    },
  },
  "sparse-accents": {
    id: "sparse-accents",
    title: { en: "Space between accents", ru: "Пространство между акцентами" },
    arrangementTemplate: {
      en: "Leave space after a prominent phrase instead of automatically filling it with a new layer.",
      ru: "Оставляйте воздух после яркой фразы, а не заполняйте его сразу новым слоем.",
    },
    drumTemplate: {
      en: "Start with sparse anchor hits and add one answering accent in the second bar.",
      ru: "Начните с редких опорных ударов и добавьте один ответный акцент во втором такте.",
    },
  },
  "balanced-pulse": {
    id: "balanced-pulse",
    title: { en: "Balanced pulse", ru: "Собранный пульс" },
    arrangementTemplate: {
      en: "Keep the rhythmic core stable and create contrast by bringing layers in and out.",
      ru: "Держите ритмическое ядро стабильным, а контраст создавайте вводом и выводом слоёв.",
    },
    drumTemplate: {
      en: "Build a two-bar pattern from anchor and answering accents without constant fills.",
      ru: "Соберите двухтактовый паттерн из опорных и ответных акцентов без постоянных сбивок.",
    },
  },
  "dense-motion": {
    id: "dense-motion",
    title: { en: "Dense movement", ru: "Плотное движение" },
    arrangementTemplate: {
      en: "Use fewer sustained layers in the busiest sections so attacks remain readable.",
      ru: "В самых насыщенных секциях оставьте меньше тянущихся слоёв, чтобы атаки читались.",
    },
    drumTemplate: {
      en: "Keep the frequent pulse but emphasize 2–3 main accents with different strengths.",
      ru: "Сохраните частый пульс, но выделите 2–3 главных акцента разной силы.",
    },
  },
};

export const STYLE_CUE_REASONS = {
  energy: { en: "Energy span: {value} dB", ru: "Перепад энергии: {value} dB" },
  transients: { en: "Detected attacks: {value}/s", ru: "Обнаружено атак: {value}/с" },
} as const satisfies Record<string, LocalizedText>;

export function is_style_cue_id(text: unknown): text is StyleCueId {
  return typeof text === "string" && (STYLE_CUE_IDS as readonly string[]).includes(text);
}

/** The parts of a musical analysis the cues read. */
export interface StyleCueSource {
  energyProfile?: { dynamicRangeDb: number } | null;
  transientProfile?: { eventsPerSecond: number } | null;
}

function option(id: StyleCueId, reason: LocalizedText, value: number, language: AppLanguage | string): StyleCueOption {
  const text = pick_localized(reason, language).replace("{value}", format_british_number(value, language, 1));
  return { ...STYLE_CUES[id], reason: text };
}

/** Zero to two cues: the energy cue first, then the transient cue. */
export function derive_musical_style_cue(
  analysis: StyleCueSource | null | undefined,
  language: AppLanguage | string,
): StyleCueOption[] {
  const cues: StyleCueOption[] = [];
  const energy = analysis?.energyProfile;
  if (energy) {
    const id = energy.dynamicRangeDb >= 8 ? "section-contrast" : "steady-energy";
    cues.push(option(id, STYLE_CUE_REASONS.energy, energy.dynamicRangeDb, language));
  }
  const transients = analysis?.transientProfile;
  if (transients) {
    const rate = transients.eventsPerSecond;
    const id = rate < 1.2 ? "sparse-accents" : rate >= 3 ? "dense-motion" : "balanced-pulse";
    cues.push(option(id, STYLE_CUE_REASONS.transients, rate, language));
  }
  return cues;
}
