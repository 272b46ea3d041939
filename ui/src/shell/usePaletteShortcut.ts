// The frame's one key of its own: Ctrl+K or Cmd+K opens the command palette from wherever the focus is,
// unless an onboarding layer is open (./shellKeys).

import { useEffect, type RefObject } from "react";
import type { OnboardingState } from "./onboarding";
import { opens_palette } from "./shellKeys";

export function usePaletteShortcut(onboardingRef: RefObject<OnboardingState>, setPaletteOpen: (open: boolean) => void) {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (opens_palette(event, onboardingRef.current !== null)) {
        event.preventDefault();
        setPaletteOpen(true);
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [onboardingRef, setPaletteOpen]);
}
