// The reviewed tool catalog: 21 stock tools of three DAWs and 17 outside plug-ins, and the suggestion of at
// most three compatible tools for a plan action.
import type { LocalizedText } from "../i18n/feature";
import type { ProductionDawId, ProductionPluginBudget } from "../types/records";
import { is_review_fresh } from "./reviewFreshness";

export const PLUGIN_CATALOG_REVIEWED_ON = "2026-07-30";

export const PLUGIN_CATEGORIES = [
  "eq",
  "compression",
  "de-esser",
  "pitch",
  "timing-alignment",
  "doubling",
  "saturation",
  "reverb-delay",
  "limiter",
] as const;
export type PluginCategory = (typeof PLUGIN_CATEGORIES)[number];

export const PLUGIN_ACCESS_LEVELS = ["stock", "free", "paid"] as const;
export type PluginAccessLevel = (typeof PLUGIN_ACCESS_LEVELS)[number];

export const PLUGIN_DELIVERIES = ["daw-stock", "external-plugin"] as const;
export type PluginDelivery = (typeof PLUGIN_DELIVERIES)[number];

export const PLUGIN_PLATFORMS = ["macos", "windows"] as const;
export type PluginPlatform = (typeof PLUGIN_PLATFORMS)[number];

export const PLUGIN_FORMATS = ["au", "vst3", "aax", "standalone"] as const;
export type PluginFormat = (typeof PLUGIN_FORMATS)[number];

export interface PluginCatalogEntry {
  id: string;
  name: string;
  vendor: string;
  category: PluginCategory;
  purpose: LocalizedText;
  accessLevel: PluginAccessLevel;
  delivery: PluginDelivery;
  supportedDawIds: ProductionDawId[];
  platforms: PluginPlatform[];
  formats: PluginFormat[];
  officialProductUrl: string;
  reviewedOn: string;
}

export interface PluginRecommendation {
  entry: PluginCatalogEntry;
  compatibleFormats: PluginFormat[];
}

const ALL_DAWS: ProductionDawId[] = ["fl-studio", "logic-pro", "ableton-live", "fender-studio-pro", "other"];
const BOTH: PluginPlatform[] = ["macos", "windows"];
const PLUGIN_FORMATS_DEFAULT: PluginFormat[] = ["au", "vst3", "aax"];
const WITH_STANDALONE: PluginFormat[] = ["au", "vst3", "aax", "standalone"];

const FL_EFFECTS = "https://www.image-line.com/fl-studio-learning/fl-studio-online-manual/html/effects_plugins.htm";
const LOGIC_GUIDE = "https://support.apple.com/guide/logicpro/welcome/mac";
const LIVE_EFFECTS = "https://www.ableton.com/en/live-manual/12/live-audio-effect-reference/";

type Purpose = [en: string, ru: string];

function stock(
  id: string,
  name: string,
  vendor: string,
  category: PluginCategory,
  dawId: ProductionDawId,
  platforms: PluginPlatform[],
  [en, ru]: Purpose,
  officialProductUrl: string,
): PluginCatalogEntry {
  return {
    id,
    name,
    vendor,
    category,
    purpose: { en, ru },
    accessLevel: "stock",
    delivery: "daw-stock",
    supportedDawIds: [dawId],
    platforms: [...platforms],
    formats: [],
    officialProductUrl,
    reviewedOn: PLUGIN_CATALOG_REVIEWED_ON,
  };
}

function outside(
  id: string,
  name: string,
  vendor: string,
  category: PluginCategory,
  accessLevel: "free" | "paid",
  formats: PluginFormat[],
  [en, ru]: Purpose,
  officialProductUrl: string,
): PluginCatalogEntry {
  return {
    id,
    name,
    vendor,
    category,
    purpose: { en, ru },
    accessLevel,
    delivery: "external-plugin",
    supportedDawIds: [...ALL_DAWS],
    platforms: [...BOTH],
    formats: [...formats],
    officialProductUrl,
    reviewedOn: PLUGIN_CATALOG_REVIEWED_ON,
  };
}

const WIDENING: Purpose = [
  "Creative vocal widening; it does not replace a separately recorded double.",
  "Творческое расширение вокала; отдельно записанный дубль оно не заменяет.",
];

const ENTRIES: PluginCatalogEntry[] = [
  stock("fl-fruity-parametric-eq-2", "Fruity Parametric EQ 2", "Image-Line", "eq", "fl-studio", BOTH, [
    "Built-in parametric EQ for making space and precise correction.",
    "Встроенный параметрический эквалайзер, чтобы расчистить место и точно скорректировать звук.",
  ], FL_EFFECTS),
  stock("fl-fruity-compressor", "Fruity Compressor", "Image-Line", "compression", "fl-studio", BOTH, [
    "A simple built-in compressor for basic dynamics control.",
    "Простой встроенный компрессор для базового контроля динамики.",
  ], FL_EFFECTS),
  stock("fl-fruity-chorus", "Fruity Chorus", "Image-Line", "doubling", "fl-studio", BOTH, WIDENING, FL_EFFECTS),
  stock("fl-fruity-waveshaper", "Fruity WaveShaper", "Image-Line", "saturation", "fl-studio", BOTH, [
    "Built-in saturation with manual control over shape and harmonic amount.",
    "Встроенная сатурация с ручным управлением формой и количеством гармоник.",
  ], FL_EFFECTS),
  stock("fl-fruity-reeverb-2", "Fruity Reeverb 2", "Image-Line", "reverb-delay", "fl-studio", BOTH, [
    "Basic vocal space through a separate send channel.",
    "Базовое пространство для вокала через отдельный канал посыла.",
  ], FL_EFFECTS),
  stock("fl-fruity-limiter", "Fruity Limiter", "Image-Line", "limiter", "fl-studio", BOTH, [
    "Built-in peak control before the technical export check.",
    "Встроенный контроль пиков перед технической проверкой экспорта.",
  ], FL_EFFECTS),
  stock("logic-channel-eq", "Channel EQ", "Apple", "eq", "logic-pro", ["macos"], [
    "Built-in analyzer EQ for tonal balance and making space.",
    "Встроенный эквалайзер с анализатором для тонального баланса и расчистки места.",
  ], LOGIC_GUIDE),
  stock("logic-compressor", "Compressor", "Apple", "compression", "logic-pro", ["macos"], [
    "Built-in compressor for even delivery without losing attack.",
    "Встроенный компрессор для ровной подачи без потери атаки.",
  ], LOGIC_GUIDE),
  stock("logic-deesser-2", "DeEsser 2", "Apple", "de-esser", "logic-pro", ["macos"], [
    "Built-in sibilance control after EQ and compression.",
    "Встроенный контроль шипящих после эквализации и компрессии.",
  ], LOGIC_GUIDE),
  stock("logic-pitch-correction", "Pitch Correction", "Apple", "pitch", "logic-pro", ["macos"], [
    "Fast pitch correction against the selected key.",
    "Быстрая коррекция высоты по выбранной тональности.",
  ], LOGIC_GUIDE),
  stock("logic-chorus", "Chorus", "Apple", "doubling", "logic-pro", ["macos"], WIDENING, LOGIC_GUIDE),
  stock("logic-overdrive", "Overdrive", "Apple", "saturation", "logic-pro", ["macos"], [
    "Simple harmonic enhancement with output level matching.",
    "Простое гармоническое обогащение с выравниванием выходного уровня.",
  ], LOGIC_GUIDE),
  stock("logic-chromaverb", "ChromaVerb", "Apple", "reverb-delay", "logic-pro", ["macos"], [
    "Vocal space on a send channel with filtered decay.",
    "Пространство для вокала на канале посыла с отфильтрованным затуханием.",
  ], LOGIC_GUIDE),
  stock("logic-adaptive-limiter", "Adaptive Limiter", "Apple", "limiter", "logic-pro", ["macos"], [
    "Final peak control without replacing loudness and clipping checks.",
    "Финальный контроль пиков, который не заменяет проверку громкости и клиппинга.",
  ], LOGIC_GUIDE),
  stock("ableton-eq-eight", "EQ Eight", "Ableton", "eq", "ableton-live", BOTH, [
    "Built-in eight-band EQ for correction and making space.",
    "Встроенный восьмиполосный эквалайзер для коррекции и расчистки места.",
  ], LIVE_EFFECTS),
  stock("ableton-compressor", "Compressor", "Ableton", "compression", "ableton-live", BOTH, [
    "Built-in dynamics control with clear gain-reduction feedback.",
    "Встроенный контроль динамики с наглядной индикацией подавления.",
  ], LIVE_EFFECTS),
  stock("ableton-auto-shift", "Auto Shift", "Ableton", "pitch", "ableton-live", BOTH, [
    "Pitch correction and creative shifting for monophonic vocals.",
    "Коррекция высоты и творческий сдвиг для монофонического вокала.",
  ], LIVE_EFFECTS),
  stock("ableton-chorus-ensemble", "Chorus-Ensemble", "Ableton", "doubling", "ableton-live", BOTH, WIDENING, LIVE_EFFECTS),
  stock("ableton-saturator", "Saturator", "Ableton", "saturation", "ableton-live", BOTH, [
    "Harmonic enhancement with matched output loudness.",
    "Гармоническое обогащение с выровненной выходной громкостью.",
  ], LIVE_EFFECTS),
  stock("ableton-hybrid-reverb", "Hybrid Reverb", "Ableton", "reverb-delay", "ableton-live", BOTH, [
    "Hybrid space on a return track with low-end control in the decay.",
    "Гибридное пространство на возвратной дорожке с контролем низа в затухании.",
  ], LIVE_EFFECTS),
  stock("ableton-limiter", "Limiter", "Ableton", "limiter", "ableton-live", BOTH, [
    "Built-in peak limiter for a controlled final check.",
    "Встроенный пиковый лимитер для контролируемой финальной проверки.",
  ], LIVE_EFFECTS),
  outside("tdr-nova", "TDR Nova", "Tokyo Dawn Records", "eq", "free", PLUGIN_FORMATS_DEFAULT, [
    "Free parametric and dynamic EQ with an analyzer.",
    "Бесплатный параметрический и динамический эквалайзер с анализатором.",
  ], "https://www.tokyodawn.net/tdr-nova/"),
  outside("tdr-kotelnikov", "TDR Kotelnikov", "Tokyo Dawn Records", "compression", "free", PLUGIN_FORMATS_DEFAULT, [
    "Free transparent compressor, especially useful on buses.",
    "Бесплатный прозрачный компрессор, особенно полезный на шинах.",
  ], "https://www.tokyodawn.net/tdr-kotelnikov/"),
  outside("t-de-esser-2", "T-De-Esser 2", "Techivation", "de-esser", "free", PLUGIN_FORMATS_DEFAULT, [
    "Free, simple de-esser for sibilance and harsh upper mids.",
    "Бесплатный простой де-эссер для шипящих и резкой верхней середины.",
  ], "https://techivation.com/t-de-esser/"),
  outside("graillon-3-free", "Graillon 3 Free", "Auburn Sounds", "pitch", "free", PLUGIN_FORMATS_DEFAULT, [
    "Free pitch correction for monophonic vocals.",
    "Бесплатная коррекция высоты для монофонического вокала.",
  ], "https://www.auburnsounds.com/products/Graillon.html"),
  outside("izotope-vocal-doubler", "Vocal Doubler", "iZotope", "doubling", "free", PLUGIN_FORMATS_DEFAULT, [
    "Free artificial widening; use it after real doubles, not instead of them.",
    "Бесплатное искусственное расширение; применяйте его после настоящих дублей, а не вместо них.",
  ], "https://www.izotope.com/en/products/vocal-doubler.html"),
  outside("softube-saturation-knob", "Saturation Knob", "Softube", "saturation", "free", PLUGIN_FORMATS_DEFAULT, [
    "Free saturation with one main control and three modes.",
    "Бесплатная сатурация с одной основной ручкой и тремя режимами.",
  ], "https://www.softube.com/plug-ins/saturation-knob"),
  outside("valhalla-supermassive", "Valhalla Supermassive", "Valhalla DSP", "reverb-delay", "free", PLUGIN_FORMATS_DEFAULT, [
    "Free long reverbs and rhythmic delays.",
    "Бесплатные длинные реверберации и ритмичные дилеи.",
  ], "https://valhalladsp.com/shop/reverb/valhalla-supermassive/"),
  outside("fabfilter-pro-q-4", "FabFilter Pro-Q 4", "FabFilter", "eq", "paid", PLUGIN_FORMATS_DEFAULT, [
    "Paid precision EQ with dynamic and spectral modes.",
    "Платный точный эквалайзер с динамическим и спектральным режимами.",
  ], "https://www.fabfilter.com/products/pro-q-4-equalizer-plug-in"),
  outside("fabfilter-pro-c-3", "FabFilter Pro-C 3", "FabFilter", "compression", "paid", PLUGIN_FORMATS_DEFAULT, [
    "Paid all-purpose compressor with detailed dynamics visualization.",
    "Платный универсальный компрессор с подробной визуализацией динамики.",
  ], "https://www.fabfilter.com/products/pro-c-3-compressor-plug-in"),
  outside("fabfilter-pro-ds", "FabFilter Pro-DS", "FabFilter", "de-esser", "paid", PLUGIN_FORMATS_DEFAULT, [
    "Paid dedicated de-esser for transparent sibilance control.",
    "Платный специализированный де-эссер для прозрачного контроля шипящих.",
  ], "https://www.fabfilter.com/products/pro-ds-de-esser-plug-in"),
  outside("celemony-melodyne-5", "Melodyne 5", "Celemony", "pitch", "paid", WITH_STANDALONE, [
    "Paid note-based editing for pitch, timing and formants.",
    "Платное нотное редактирование высоты, тайминга и формант.",
  ], "https://www.celemony.com/en/melodyne/what-is-melodyne"),
  outside("synchro-arts-vocalign-pro", "VocAlign Pro", "Synchro Arts", "timing-alignment", "paid", PLUGIN_FORMATS_DEFAULT, [
    "Focused tool: aligns the timing and pitch of recorded doubles to a guide track.",
    "Узкоспециальный инструмент: подгоняет тайминг и высоту записанных дублей под опорную дорожку.",
  ], "https://www.synchroarts.com/products/vocalign-pro/overview"),
  outside("synchro-arts-revoice-pro-alignment", "Revoice Pro 5", "Synchro Arts", "timing-alignment", "paid", WITH_STANDALONE, [
    "Separate APT/Doubler/Warp system for advanced correction, double generation and manual editing.",
    "Отдельная система APT/Doubler/Warp для сложной коррекции, создания дублей и ручного редактирования.",
  ], "https://www.synchroarts.com/products/revoice-pro/overview"),
  outside("synchro-arts-revoice-pro-doubling", "Revoice Pro 5", "Synchro Arts", "doubling", "paid", WITH_STANDALONE, [
    "APT/Doubler/Warp system; Doubler creates controllable artificial doubles from one input.",
    "Система APT/Doubler/Warp; Doubler создаёт управляемые искусственные дубли из одного сигнала.",
  ], "https://www.synchroarts.com/products/revoice-pro/overview"),
  outside("fabfilter-saturn-2", "FabFilter Saturn 2", "FabFilter", "saturation", "paid", PLUGIN_FORMATS_DEFAULT, [
    "Paid multiband saturation from subtle harmonics to obvious distortion.",
    "Платная многополосная сатурация: от тонких гармоник до явного искажения.",
  ], "https://www.fabfilter.com/products/saturn-2-multiband-distortion-saturation-plug-in"),
  outside("valhalla-room", "Valhalla Room", "Valhalla DSP", "reverb-delay", "paid", PLUGIN_FORMATS_DEFAULT, [
    "Paid versatile algorithmic reverb for natural spaces.",
    "Платная универсальная алгоритмическая реверберация для естественных пространств.",
  ], "https://valhalladsp.com/shop/reverb/valhalla-room/"),
  outside("fabfilter-pro-l-2", "FabFilter Pro-L 2", "FabFilter", "limiter", "paid", PLUGIN_FORMATS_DEFAULT, [
    "Paid true-peak limiter with detailed final dynamics control.",
    "Платный true-peak лимитер с подробным контролем финальной динамики.",
  ], "https://www.fabfilter.com/products/pro-l-2-true-peak-limiter-plug-in"),
];

export const PluginCatalog: readonly PluginCatalogEntry[] = Object.freeze(ENTRIES);

/** The tool category each plan action suggests; actions not listed suggest no tools. */
export const KNOWLEDGE_PLUGIN_CATEGORIES: Readonly<Record<string, PluginCategory>> = {
  "control-low-end-and-space": "eq",
  "shape-vocal-eq": "eq",
  "control-vocal-dynamics": "compression",
  "manage-vocal-sibilance": "de-esser",
  "correct-vocal-pitch": "pitch",
  "align-vocal-timing": "timing-alignment",
  "capture-supporting-takes": "doubling",
  "add-vocal-saturation": "saturation",
  "place-vocal-in-space": "reverb-delay",
  "control-final-dynamics": "limiter",
};

const ACCESS_RANK: Record<PluginAccessLevel, number> = { stock: 0, free: 1, paid: 2 };

const BUDGET_ACCESS: Record<ProductionPluginBudget, readonly PluginAccessLevel[]> = {
  "stock-only": ["stock"],
  "free-allowed": ["stock", "free"],
  "paid-allowed": ["stock", "free", "paid"],
};

/** The plug-in formats each DAW loads on each platform, in display order. */
export const DAW_PLUGIN_FORMATS: Readonly<Record<ProductionDawId, Record<PluginPlatform, readonly PluginFormat[]>>> = {
  "fl-studio": { macos: ["au", "vst3"], windows: ["vst3"] },
  "logic-pro": { macos: ["au"], windows: [] },
  "ableton-live": { macos: ["au", "vst3"], windows: ["vst3"] },
  "fender-studio-pro": { macos: ["au", "vst3"], windows: ["vst3"] },
  other: { macos: ["au", "vst3", "standalone"], windows: ["vst3", "standalone"] },
};

export interface PluginRecommendationQuery {
  productionKnowledgeId: string;
  dawId: ProductionDawId;
  budget: ProductionPluginBudget;
  platform: PluginPlatform;
  asOf?: Date;
}

/** At most three fresh, compatible tools for an action: stock first, then free, then paid, catalog order within each. */
export function recommend_plugins({
  productionKnowledgeId,
  dawId,
  budget,
  platform,
  asOf = new Date(),
}: PluginRecommendationQuery): PluginRecommendation[] {
  const category = KNOWLEDGE_PLUGIN_CATEGORIES[productionKnowledgeId];
  if (!category) return [];
  const allowed = BUDGET_ACCESS[budget] ?? [];
  const loads = DAW_PLUGIN_FORMATS[dawId]?.[platform] ?? [];
  const suggestions: PluginRecommendation[] = [];
  for (const entry of PluginCatalog) {
    if (entry.category !== category || !allowed.includes(entry.accessLevel)) continue;
    if (!entry.supportedDawIds.includes(dawId) || !entry.platforms.includes(platform)) continue;
    if (!is_review_fresh(entry, asOf)) continue;
    if (entry.accessLevel === "stock") {
      suggestions.push({ entry, compatibleFormats: [] });
      continue;
    }
    const compatibleFormats = loads.filter((format) => entry.formats.includes(format));
    if (compatibleFormats.length > 0) suggestions.push({ entry, compatibleFormats });
  }
  // Array sort is stable, so catalog order holds within a rank.
  return suggestions.sort((a, b) => ACCESS_RANK[a.entry.accessLevel] - ACCESS_RANK[b.entry.accessLevel]).slice(0, 3);
}

/** The computer's platform from the web view's user agent: any text without "Windows" reads as macOS. */
export function detect_plugin_platform(
  userAgent: string = typeof navigator === "undefined" ? "" : navigator.userAgent ?? "",
): PluginPlatform {
  return /windows/i.test(userAgent) ? "windows" : "macos";
}
