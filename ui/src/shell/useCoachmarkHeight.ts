// The height the tour's card has at its full width, uncut: the card is placed by it. The texts of a step and
// of a language differ in length, and a card placed narrower or shorter than that is measured as it would be.

import { useLayoutEffect, useState, type RefObject } from "react";
import { COACHMARK_ASSUMED_HEIGHT, COACHMARK_WIDTH } from "./coachmarkPosition";

export function useCoachmarkHeight(cardRef: RefObject<HTMLElement | null>, stepKey: string, language: string): number {
  const [cardHeight, setCardHeight] = useState(COACHMARK_ASSUMED_HEIGHT);
  useLayoutEffect(() => {
    const card = cardRef.current;
    if (!card) {
      return undefined;
    }
    const measure = () => {
      const placed = ["--coachmark-width", "--coachmark-max-height"].map((name) => [name, card.style.getPropertyValue(name)] as const);
      card.style.setProperty("--coachmark-width", `${Math.min(COACHMARK_WIDTH, window.innerWidth - 16)}px`);
      card.style.setProperty("--coachmark-max-height", "none");
      const height = card.offsetHeight;
      for (const [name, value] of placed) {
        card.style.setProperty(name, value);
      }
      if (height > 0) {
        setCardHeight(height);
      }
    };
    measure();
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    observer?.observe(card);
    return () => observer?.disconnect();
  }, [cardRef, stepKey, language]);
  return cardHeight;
}
