// The creative dictionary's lookups. Small on purpose: the project tab and the start screen use it
// before the creative module loads.
import { feature_text } from "../i18n/feature";
import { creativeTexts, type CreativeTextKey } from "../i18n/texts/creative";
import type { TextValues } from "../i18n/translate";
import type { CreativeReferencePlatform } from "../catalog/outsideHosts";
import type { AppLanguage } from "../types/records";

export type { CreativeTextKey };
export { pick_localized } from "../i18n/feature";

export type CreativeRole = "foundation" | "influence" | "experiment";
export type CreativeStrength = "strong" | "compatible" | "exploratory";

/** A creative text in the language (English when the language has none), placeholders filled. */
export function translate_creative(language: AppLanguage | string, key: CreativeTextKey, values?: TextValues): string {
  return feature_text(creativeTexts, language, key, values, "english-fallback");
}

export function role_label(language: AppLanguage | string, role: CreativeRole): string {
  return translate_creative(language, `creative.role.${role}`);
}

export function role_advice(language: AppLanguage | string, role: CreativeRole): string {
  return translate_creative(language, `creative.role.${role}Body`);
}

export function strength_label(language: AppLanguage | string, strength: CreativeStrength): string {
  return translate_creative(language, `creative.strength.${strength}`);
}

const FACET_KEYS: Readonly<Record<string, CreativeTextKey>> = {
  moods: "creative.facet.moods",
  energies: "creative.facet.energies",
  grooves: "creative.facet.grooves",
  densities: "creative.facet.densities",
  vocals: "creative.facet.vocals",
  instruments: "creative.facet.instruments",
  contexts: "creative.facet.contexts",
};

export function facet_label(language: AppLanguage | string, facetId: string): string {
  const key = FACET_KEYS[facetId];
  return key ? translate_creative(language, key) : facetId;
}

const FOCUS_KEYS: Readonly<Record<string, CreativeTextKey>> = {
  rhythm: "creative.referenceFocus.rhythm",
  arrangement: "creative.referenceFocus.arrangement",
  vocal: "creative.referenceFocus.vocal",
  dynamics: "creative.referenceFocus.dynamics",
  "sound-design": "creative.referenceFocus.soundDesign",
  "low-end": "creative.referenceFocus.lowEnd",
  texture: "creative.referenceFocus.texture",
};

export function focus_label(language: AppLanguage | string, focus: string): string {
  const key = FOCUS_KEYS[focus];
  return key ? translate_creative(language, key) : focus;
}

const PLATFORM_KEYS: Readonly<Record<CreativeReferencePlatform, CreativeTextKey>> = {
  "yandex-music": "creative.platform.yandexMusic",
  spotify: "creative.platform.spotify",
  "apple-music": "creative.platform.appleMusic",
  "youtube-music": "creative.platform.youtubeMusic",
};

export function platform_label(language: AppLanguage | string, platform: CreativeReferencePlatform): string {
  return translate_creative(language, PLATFORM_KEYS[platform]);
}
