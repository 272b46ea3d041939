import type { AppSettings } from "../types/records";

/** The settings the interface uses until the stored record arrives, and keeps when loading fails. */
export const DEFAULT_SETTINGS: AppSettings = Object.freeze({
  language: "ru",
  activeSection: "analyzer",
  interfaceDensity: "comfortable",
  reduceMotion: false,
  showTechnicalDetailsByDefault: false,
  onboardingVersion: 0,
  referencePlayer: Object.freeze({ trackAVolume: 1, referenceBVolume: 1, loudnessMatchEnabled: false }),
}) as AppSettings;

/** The onboarding version the welcome and the tours bring the settings to. */
export const CURRENT_ONBOARDING_VERSION = 5;
