// The stored settings as the interface takes them at start-up: what the record lacks comes from the
// defaults, a section that no longer exists (or may not be opened first) becomes the one that stands for
// it, and an onboarding version that is not a number counts as none seen. A record whose section had to
// change is saved again at once. The section shown later is kept in the record, to be the first one the
// next time, except Start, which is never the first.

import type { SectionId } from "../i18n/translate";
import type { AppSettings } from "../types/records";
import { DEFAULT_SETTINGS } from "./defaultSettings";
import { normalize_section_id } from "./sections";

export function settings_from_store(stored: AppSettings): { settings: AppSettings; saveAgain: boolean } {
  const storedSection = stored.activeSection as string;
  const settings: AppSettings = {
    ...DEFAULT_SETTINGS,
    ...stored,
    referencePlayer: { ...DEFAULT_SETTINGS.referencePlayer, ...stored.referencePlayer },
    activeSection: normalize_section_id(storedSection),
    onboardingVersion: typeof stored.onboardingVersion === "number" ? stored.onboardingVersion : 0,
  };
  return { settings, saveAgain: settings.activeSection !== storedSection };
}

/** The record that keeps `shown` as the section to restore, or `null` when the record stays as it is. */
export function settings_with_section(current: AppSettings, shown: SectionId): AppSettings | null {
  if (shown === "home" || current.activeSection === shown) {
    return null;
  }
  return { ...current, activeSection: shown };
}
