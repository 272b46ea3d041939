import type { CreativeReferencePlatform } from "../catalog/outsideHosts";
import type { AppLanguage } from "../types/records";

export type { CreativeReferencePlatform };

/** The music services a reference search can open, in the order the select shows them. */
export const CREATIVE_REFERENCE_PLATFORMS: readonly CreativeReferencePlatform[] = [
  "yandex-music",
  "spotify",
  "apple-music",
  "youtube-music",
];

/** The service a reference panel starts on. */
export function default_reference_platform(language: AppLanguage | string): CreativeReferencePlatform {
  return language === "ru" ? "yandex-music" : "spotify";
}
