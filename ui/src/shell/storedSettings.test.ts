import { describe, expect, it } from "vitest";
import type { SectionId } from "../i18n/translate";
import type { AppSettings } from "../types/records";
import { DEFAULT_SETTINGS } from "./defaultSettings";
import { settings_from_store, settings_with_section } from "./storedSettings";

const stored = (patch: Record<string, unknown>) => ({ ...DEFAULT_SETTINGS, ...patch }) as AppSettings;

describe("settings_from_store", () => {
  // Each case: the stored record, what the interface takes of it, and whether it is saved again.
  it.each<[string, AppSettings, Partial<AppSettings>, boolean]>([
    ["a record as the interface writes it", stored({ activeSection: "reference", language: "en" }), { activeSection: "reference", language: "en" }, false],
    ["Start is never the first screen", stored({ activeSection: "home" }), { activeSection: "analyzer" }, true],
    ["a section that no longer exists", stored({ activeSection: "diagnostics" }), { activeSection: "settings" }, true],
    ["an unknown section", stored({ activeSection: "mixer" }), { activeSection: "analyzer" }, true],
    ["an onboarding version that is not a number", stored({ onboardingVersion: "5" }), { onboardingVersion: 0 }, false],
    [
      "a player record missing a field",
      stored({ referencePlayer: { trackAVolume: 0.5 } }),
      { referencePlayer: { trackAVolume: 0.5, referenceBVolume: 1, loudnessMatchEnabled: false } },
      false,
    ],
  ])("%s", (_what, record, taken, saveAgain) => {
    const answer = settings_from_store(record);
    expect(answer.settings).toMatchObject(taken);
    expect(answer.saveAgain).toBe(saveAgain);
  });

  it("fills what the record lacks from the defaults", () => {
    expect(settings_from_store({ language: "en" } as AppSettings).settings).toEqual({ ...DEFAULT_SETTINGS, language: "en", activeSection: "analyzer" });
  });
});

describe("settings_with_section", () => {
  // Each case: the section kept in the record, the one shown now, and the section the record keeps after
  // (null: the record is not changed, so nothing is saved).
  it.each<[string, string, SectionId, string | null]>([
    ["another section is kept", "analyzer", "reference", "reference"],
    ["Settings is kept like any other", "projects", "settings", "settings"],
    ["Start is never kept", "reference", "home", null],
    ["the kept section shown again changes nothing", "training", "training", null],
  ])("%s", (_what, kept, shown, after) => {
    const current = stored({ activeSection: kept, language: "en" });
    const record = settings_with_section(current, shown);
    if (after === null) {
      expect(record).toBeNull();
    } else {
      expect(record).toEqual({ ...current, activeSection: after });
    }
  });
});
