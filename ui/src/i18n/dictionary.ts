import type { TextFamily } from "./family";
import { analyzerTexts } from "./texts/analyzer";
import { appTexts } from "./texts/app";
import { audioIntakeTexts } from "./texts/audioIntake";
import { batchTexts } from "./texts/batch";
import { audioMetadataTexts } from "./texts/audioMetadata";
import { commandTexts } from "./texts/command";
import { commandPaletteTexts } from "./texts/commandPalette";
import { errorTexts } from "./texts/error";
import { exportCheckerTexts } from "./texts/exportChecker";
import { musicalTexts } from "./texts/musical";
import { onboardingTexts } from "./texts/onboarding";
import { problemMapTexts } from "./texts/problemMap";
import { projectsTexts } from "./texts/projects";
import { recentTexts } from "./texts/recent";
import { releaseTexts } from "./texts/release";
import { referenceTexts } from "./texts/reference";
import { referencesTexts } from "./texts/references";
import { reportTexts } from "./texts/report";
import { sectionTexts } from "./texts/section";
import { settingsTexts } from "./texts/settings";
import { spectrumTexts } from "./texts/spectrum";
import { bpmTexts } from "./texts/bpm";
import { delayTexts } from "./texts/delay";
import { exportNameTexts } from "./texts/exportName";
import { noteTexts } from "./texts/note";
import { reverbTexts } from "./texts/reverb";
import { stemTexts } from "./texts/stem";
import { toolsTexts } from "./texts/tools";
import { homeTexts } from "./texts/home";

// The main dictionary: one family per file under texts/, merged here. A screen family adds its
// file and one entry to this list; the key type grows with it.
const families = [
  appTexts,
  errorTexts,
  sectionTexts,
  commandTexts,
  commandPaletteTexts,
  referenceTexts,
  referencesTexts,
  spectrumTexts,
  projectsTexts,
  releaseTexts,
  reportTexts,
  settingsTexts,
  onboardingTexts,
  audioIntakeTexts,
  recentTexts,
  batchTexts,
  audioMetadataTexts,
  analyzerTexts,
  exportCheckerTexts,
  problemMapTexts,
  musicalTexts,
  toolsTexts,
  bpmTexts,
  delayTexts,
  reverbTexts,
  noteTexts,
  exportNameTexts,
  stemTexts,
  homeTexts,
] as const;

type FamilyKeys<F> = F extends TextFamily<infer K> ? K : never;

/** Every key of the main dictionary. */
export type TextKey = FamilyKeys<(typeof families)[number]>;

function merge(language: "en" | "ru"): Readonly<Record<TextKey, string>> {
  const table: Record<string, string> = {};
  for (const family of families) {
    for (const [key, text] of Object.entries(family[language])) {
      table[key] = text;
    }
  }
  return Object.freeze(table) as Record<TextKey, string>;
}

export const UiTextDictionary: Readonly<Record<"en" | "ru", Readonly<Record<TextKey, string>>>> =
  Object.freeze({ en: merge("en"), ru: merge("ru") });

/** The families in dictionary order, for the consistency tests. */
export const dictionaryFamilies: readonly TextFamily<string>[] = families;
