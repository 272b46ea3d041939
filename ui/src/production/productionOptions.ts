// The fixed options of a production profile with their texts, and the rules that turn the wizard's
// choices into a workflow split. The same area rules hold in the store, so a split built here is accepted.
import { pick_localized, type LocalizedText } from "../i18n/feature";
import {
  PRODUCTION_WORKFLOW_AREAS,
  type AppLanguage,
  type ProductionDawId,
  type ProductionExperienceLevel,
  type ProductionMaterialReadiness,
  type ProductionPluginBudget,
  type ProductionProjectIntent,
  type ProductionStage,
  type ProductionWorkflowArea,
  type ProductionWorkflowSplit,
} from "../types/records";
import { production_wizard_text } from "./productionWizardText";

export interface ProductionOptionRow<Id extends string> {
  id: Id;
  label: LocalizedText;
  description: LocalizedText;
}

export interface ProductionIntentOption extends ProductionOptionRow<ProductionProjectIntent> {
  requiredWorkflowAreas: readonly ProductionWorkflowArea[];
}

export interface ProductionBudgetOption {
  id: ProductionPluginBudget;
  label: LocalizedText;
}

export interface ProductionOptionText {
  label: string;
  description: string;
}

const MUSIC_AREAS: readonly ProductionWorkflowArea[] = ["beat-production", "arrangement", "mixing", "mastering", "export"];
const ALL_AREAS: readonly ProductionWorkflowArea[] = PRODUCTION_WORKFLOW_AREAS;
const RECORDING_MIX_AREAS: readonly ProductionWorkflowArea[] = [
  "vocal-recording",
  "vocal-editing",
  "mixing",
  "mastering",
  "export",
];

const same = (text: string): LocalizedText => ({ ru: text, en: text });

export const ProductionOptionsCatalog = {
  projectIntents: [
    {
      id: "beat",
      label: { en: "Beat", ru: "Бит" },
      description: {
        en: "A rhythm-led musical foundation that can later be handed to an artist.",
        ru: "Ритмическая музыкальная основа, которую потом можно отдать артисту.",
      },
      requiredWorkflowAreas: MUSIC_AREAS,
    },
    {
      id: "instrumental",
      label: { en: "Instrumental", ru: "Инструментал" },
      description: {
        en: "A complete composition without a lead vocal.",
        ru: "Законченная композиция без ведущего вокала.",
      },
      requiredWorkflowAreas: MUSIC_AREAS,
    },
    {
      id: "full-vocal-track",
      label: { en: "Vocal track", ru: "Трек с вокалом" },
      description: {
        en: "The full path from musical foundation to recording and final master.",
        ru: "Весь путь от музыкальной основы до записи и финального мастера.",
      },
      requiredWorkflowAreas: ALL_AREAS,
    },
    {
      id: "rap-track",
      label: { en: "Rap or spoken track", ru: "Рэп или речитатив" },
      description: {
        en: "Beat, rap recording, take editing, mixing and export.",
        ru: "Бит, запись читки, редактура дублей, сведение и экспорт.",
      },
      requiredWorkflowAreas: ALL_AREAS,
    },
    {
      id: "recording-mix",
      label: { en: "Recording or mixing", ru: "Запись или сведение" },
      description: {
        en: "The music already exists and needs recording, editing or mixing.",
        ru: "Музыка уже готова: нужны запись, редактура или сведение.",
      },
      requiredWorkflowAreas: RECORDING_MIX_AREAS,
    },
  ] satisfies ProductionIntentOption[] as readonly ProductionIntentOption[],
  productionStages: [
    {
      id: "idea",
      label: { en: "Idea", ru: "Идея" },
      description: {
        en: "There is a concept, but no assembled arrangement yet.",
        ru: "Замысел есть, но аранжировка ещё не собрана.",
      },
    },
    {
      id: "arrangement",
      label: { en: "Arrangement", ru: "Аранжировка" },
      description: {
        en: "The sections and instrument roles need to be developed.",
        ru: "Нужно развить секции и распределить роли инструментов.",
      },
    },
    {
      id: "recording",
      label: { en: "Recording", ru: "Запись" },
      description: {
        en: "The priority is capturing the required parts cleanly and comfortably.",
        ru: "Главное — записать нужные партии чисто и без напряжения.",
      },
    },
    {
      id: "editing",
      label: { en: "Editing", ru: "Редактура" },
      description: {
        en: "Takes, timing and source cleanup need to be prepared for mixing.",
        ru: "Дубли, тайминг и чистку исходников нужно подготовить к сведению.",
      },
    },
    {
      id: "mixing",
      label: { en: "Mixing", ru: "Сведение" },
      description: {
        en: "Balance, space and element clarity still need work.",
        ru: "Баланс, пространство и читаемость элементов ещё требуют работы.",
      },
    },
    {
      id: "mastering",
      label: { en: "Mastering", ru: "Мастеринг" },
      description: {
        en: "The mix is ready and needs final technical preparation.",
        ru: "Микс готов, нужна финальная техническая подготовка.",
      },
    },
    {
      id: "export",
      label: { en: "Export", ru: "Экспорт" },
      description: {
        en: "The master or stems need to be rendered and checked correctly.",
        ru: "Мастер или стемы нужно правильно отрендерить и проверить.",
      },
    },
  ] satisfies ProductionOptionRow<ProductionStage>[] as readonly ProductionOptionRow<ProductionStage>[],
  daws: [
    {
      id: "fl-studio",
      label: same("FL Studio"),
      description: {
        en: "Full support for beat production, arrangement, recording and mixing.",
        ru: "Полная поддержка битмейкинга, аранжировки, записи и сведения.",
      },
    },
    {
      id: "logic-pro",
      label: same("Logic Pro"),
      description: {
        en: "Full support for recording, arrangement, production and mixing.",
        ru: "Полная поддержка записи, аранжировки, продакшна и сведения.",
      },
    },
    {
      id: "ableton-live",
      label: same("Ableton Live"),
      description: {
        en: "Full support for ideas, electronic production, arrangement and performance.",
        ru: "Полная поддержка идей, электронного продакшна, аранжировки и живого исполнения.",
      },
    },
    {
      id: "fender-studio-pro",
      label: same("Fender Studio Pro"),
      description: {
        en: "The continuation of Studio One for recording, production, mixing and mastering.",
        ru: "Продолжение Studio One для записи, продакшна, сведения и мастеринга.",
      },
    },
    {
      id: "other",
      label: { en: "Other DAW", ru: "Другая DAW" },
      description: {
        en: "A neutral plan without invented menu paths or stock plugin advice.",
        ru: "Нейтральный план без выдуманных путей в меню и советов по встроенным плагинам.",
      },
    },
  ] satisfies ProductionOptionRow<ProductionDawId>[] as readonly ProductionOptionRow<ProductionDawId>[],
  workflowAreas: [
    {
      id: "beat-production",
      label: { en: "Musical foundation", ru: "Музыкальная основа" },
      description: {
        en: "Drums, bass, harmony and the main musical ideas.",
        ru: "Барабаны, бас, гармония и главные музыкальные идеи.",
      },
    },
    {
      id: "arrangement",
      label: { en: "Arrangement", ru: "Аранжировка" },
      description: {
        en: "Structure, transitions, energy development and instrument roles.",
        ru: "Структура, переходы, развитие энергии и роли инструментов.",
      },
    },
    {
      id: "vocal-recording",
      label: { en: "Vocal recording", ru: "Запись вокала" },
      description: {
        en: "Recording lead vocals, backing parts and doubles.",
        ru: "Запись ведущего вокала, бэков и даблов.",
      },
    },
    {
      id: "vocal-editing",
      label: { en: "Vocal editing", ru: "Редактура вокала" },
      description: {
        en: "Take selection, cleanup, timing and preparation for processing.",
        ru: "Выбор дублей, чистка, тайминг и подготовка к обработке.",
      },
    },
    {
      id: "mixing",
      label: { en: "Mixing", ru: "Сведение" },
      description: {
        en: "Balance, EQ, dynamics, space and automation.",
        ru: "Баланс, эквализация, динамика, пространство и автоматизация.",
      },
    },
    {
      id: "mastering",
      label: { en: "Final master", ru: "Финальный мастер" },
      description: {
        en: "Final control of dynamics, peaks and delivery format.",
        ru: "Финальный контроль динамики, пиков и формата сдачи.",
      },
    },
    {
      id: "export",
      label: { en: "Export", ru: "Экспорт" },
      description: {
        en: "Rendering the master or stems and checking the resulting files.",
        ru: "Рендер мастера или стемов и проверка готовых файлов.",
      },
    },
  ] satisfies ProductionOptionRow<ProductionWorkflowArea>[] as readonly ProductionOptionRow<ProductionWorkflowArea>[],
  pluginBudgets: [
    { id: "stock-only", label: { en: "Stock only", ru: "Только встроенные" } },
    { id: "free-allowed", label: { en: "Free plugins allowed", ru: "Можно бесплатные" } },
    { id: "paid-allowed", label: { en: "Paid plugins allowed", ru: "Можно платные" } },
  ] satisfies ProductionBudgetOption[] as readonly ProductionBudgetOption[],
} as const;

/** The DAWs with their own guides, in catalog order; `other` is the neutral fallback. */
export const NAMED_DAW_IDS: readonly ProductionDawId[] = ["fl-studio", "logic-pro", "ableton-live", "fender-studio-pro"];

type AnyOptionRow = { id: string; label: LocalizedText; description?: LocalizedText };

export function production_option_text(
  language: AppLanguage | string,
  rows: readonly AnyOptionRow[],
  id: string,
): ProductionOptionText {
  const row = rows.find((candidate) => candidate.id === id);
  if (!row) throw new Error(`Unknown production option: ${id}.`);
  return {
    label: pick_localized(row.label, language),
    description: row.description ? pick_localized(row.description, language) : "",
  };
}

export const project_intent_text = (language: AppLanguage | string, id: ProductionProjectIntent) =>
  production_option_text(language, ProductionOptionsCatalog.projectIntents, id);
export const production_stage_text = (language: AppLanguage | string, id: ProductionStage) =>
  production_option_text(language, ProductionOptionsCatalog.productionStages, id);
export const production_daw_text = (language: AppLanguage | string, id: ProductionDawId) =>
  production_option_text(language, ProductionOptionsCatalog.daws, id);
export const workflow_area_text = (language: AppLanguage | string, id: ProductionWorkflowArea) =>
  production_option_text(language, ProductionOptionsCatalog.workflowAreas, id);
export const plugin_budget_text = (language: AppLanguage | string, id: ProductionPluginBudget) =>
  production_option_text(language, ProductionOptionsCatalog.pluginBudgets, id);

export function experience_level_text(language: AppLanguage | string, level: ProductionExperienceLevel): string {
  const key = level === "beginner" ? "beginnerLabel" : level === "independent" ? "independentLabel" : "professionalLabel";
  return production_wizard_text(language, key);
}

export function material_readiness_text(language: AppLanguage | string, material: ProductionMaterialReadiness): string {
  const key =
    material === "not-yet"
      ? "materialNotYetLabel"
      : material === "vocal-recordings"
        ? "materialVocalsLabel"
        : material === "stems"
          ? "materialStemsLabel"
          : "materialBothLabel";
  return production_wizard_text(language, key);
}

export function find_project_intent_option(intent: string): ProductionIntentOption | undefined {
  return ProductionOptionsCatalog.projectIntents.find((row) => row.id === intent);
}

export function required_workflow_areas(intent: string): ProductionWorkflowArea[] {
  const row = find_project_intent_option(intent);
  if (!row) throw new Error(`Unknown project intent: ${intent}.`);
  return [...row.requiredWorkflowAreas];
}

export function allowed_materials(intent: ProductionProjectIntent | string): ProductionMaterialReadiness[] {
  return intent === "beat" || intent === "instrumental"
    ? ["not-yet", "stems"]
    : ["not-yet", "vocal-recordings", "stems", "vocals-and-stems"];
}

const SECONDARY_CANDIDATES: readonly ProductionWorkflowArea[] = [
  "vocal-recording",
  "vocal-editing",
  "mixing",
  "mastering",
  "export",
];

/** The areas first given to a second DAW: the later half of the work, never every required area. */
export function default_secondary_areas(intent: ProductionProjectIntent | string): ProductionWorkflowArea[] {
  const required = required_workflow_areas(intent);
  const candidates = SECONDARY_CANDIDATES.filter((area) => required.includes(area));
  if (candidates.length === required.length) {
    return required.slice(Math.max(1, Math.floor(required.length / 2)));
  }
  return candidates;
}

/** The first named DAW other than the given one; `other` only when no named DAW differs. */
export function first_other_daw(dawId: ProductionDawId | string): ProductionDawId {
  return NAMED_DAW_IDS.find((candidate) => candidate !== dawId) ?? "other";
}

export function single_daw_split(intent: ProductionProjectIntent, dawId: ProductionDawId): ProductionWorkflowSplit {
  return { assignments: [{ dawId, areas: required_workflow_areas(intent) }] };
}

export function two_daw_split(
  intent: ProductionProjectIntent,
  primaryDawId: ProductionDawId,
  secondaryDawId: ProductionDawId,
  secondaryAreas: readonly ProductionWorkflowArea[],
): ProductionWorkflowSplit {
  if (primaryDawId === secondaryDawId) throw new Error("Primary and secondary DAWs must be different.");
  const required = required_workflow_areas(intent);
  if (
    secondaryAreas.length === 0 ||
    new Set(secondaryAreas).size !== secondaryAreas.length ||
    secondaryAreas.some((area) => !required.includes(area))
  ) {
    throw new Error("Secondary DAW areas must be unique, applicable and non-empty.");
  }
  const primaryAreas = required.filter((area) => !secondaryAreas.includes(area));
  if (primaryAreas.length === 0) throw new Error("Primary DAW must own at least one workflow area.");
  return {
    assignments: [
      { dawId: primaryDawId, areas: primaryAreas },
      { dawId: secondaryDawId, areas: [...secondaryAreas] },
    ],
  };
}

/** Whether a split of `areas` leaves work on every DAW: with two, the second owns some but not all. */
export function split_is_valid(
  areas: readonly ProductionWorkflowArea[],
  secondary: ReadonlySet<ProductionWorkflowArea> | readonly ProductionWorkflowArea[],
  dawCount: number,
): boolean {
  if (areas.length === 0) return false;
  if (dawCount === 1) return true;
  const set = secondary instanceof Set ? secondary : new Set(secondary as readonly ProductionWorkflowArea[]);
  return set.size >= 1 && set.size < areas.length;
}
