// The shell's onboarding: the welcome, offered once the settings are known while the introduction is
// unseen, and the guided tours, whose steps (./onboarding) choose the section shown. Finishing either goes
// back to Start, returns the focus to where the welcome was opened from, and records the introduction as
// seen.

import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import type { SectionId } from "../i18n/translate";
import type { AppSettings } from "../types/records";
import { CURRENT_ONBOARDING_VERSION } from "./defaultSettings";
import { restore_focus } from "./focus";
import { current_tour_step, tour_transition, type OnboardingState, type TourAction, type TourEvent, type TourMode } from "./onboarding";

export interface OnboardingOptions {
  settingsLoaded: boolean;
  settingsRef: RefObject<AppSettings>;
  /** Shows and saves a record at once (the introduction recorded as seen). */
  storeSettings: (record: AppSettings) => void;
  section: SectionId;
  selectSection: (section: SectionId) => void;
  setPaletteOpen: (open: boolean) => void;
}

export function useOnboarding({ settingsLoaded, settingsRef, storeSettings, section, selectSection, setPaletteOpen }: OnboardingOptions) {
  const [onboarding, setOnboarding] = useState<OnboardingState>(null);
  const [welcomeDecided, setWelcomeDecided] = useState(false);
  const onboardingRef = useRef(onboarding);
  onboardingRef.current = onboarding;
  const welcomeFocusRef = useRef<Element | null>(null);
  const welcomeOfferedRef = useRef(false);

  // The welcome is offered once the settings are known, while the introduction is unseen.
  useEffect(() => {
    if (!settingsLoaded || welcomeOfferedRef.current) {
      return;
    }
    welcomeOfferedRef.current = true;
    if (settingsRef.current.onboardingVersion < CURRENT_ONBOARDING_VERSION && onboardingRef.current === null) {
      setOnboarding({ kind: "welcome" });
    }
    // Rendered with the welcome, so whoever waits for the start-up sees it in the same frame.
    setWelcomeDecided(true);
  }, [settingsLoaded, settingsRef]);

  const finishOnboarding = useCallback(() => {
    setOnboarding(null);
    selectSection("home");
    const focusTarget = welcomeFocusRef.current;
    welcomeFocusRef.current = null;
    requestAnimationFrame(() => restore_focus(focusTarget));
    if (settingsRef.current.onboardingVersion < CURRENT_ONBOARDING_VERSION) {
      storeSettings({ ...settingsRef.current, onboardingVersion: CURRENT_ONBOARDING_VERSION });
    }
  }, [selectSection, storeSettings, settingsRef]);

  const startTour = useCallback(
    (mode: TourMode) => {
      setPaletteOpen(false);
      selectSection("home");
      setOnboarding({ kind: "tour", mode, stepIndex: 0 });
    },
    [selectSection, setPaletteOpen],
  );

  const applyTour = useCallback(
    (action: TourAction) => {
      const next = tour_transition(onboardingRef.current, action);
      if (next === "finish") {
        finishOnboarding();
      } else if (next !== onboardingRef.current) {
        onboardingRef.current = next;
        setOnboarding(next);
      }
    },
    [finishOnboarding],
  );
  const advanceTour = useCallback((event: TourEvent) => applyTour({ type: "advance", event }), [applyTour]);

  const startOnboarding = useCallback(() => {
    setPaletteOpen(false);
    welcomeFocusRef.current = document.activeElement;
    setOnboarding({ kind: "welcome" });
  }, [setPaletteOpen]);

  // While a tour is open, the shown section follows its step.
  const tourStep = onboarding?.kind === "tour" ? current_tour_step(onboarding) : null;
  useEffect(() => {
    if (tourStep && tourStep.sectionId !== section) {
      selectSection(tourStep.sectionId);
    }
  }, [tourStep, section, selectSection]);

  return { onboarding, onboardingRef, welcomeDecided, tourStep, finishOnboarding, startTour, applyTour, advanceTour, startOnboarding };
}
