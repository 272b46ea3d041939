// Which keys the frame and its command palette take, and who hears keys when. Ctrl+K or Cmd+K opens the
// palette unless an onboarding layer is open; in the palette Escape closes it, the arrows move the active
// entry round the list, Enter runs it and Tab stays inside. While the palette or an onboarding layer is
// open the screens take no keys of their own; the palette and the welcome also make the frame behind them
// inert, a tour does not (its steps point into the frame).

import type { OnboardingState } from "./onboarding";

export type KeyPress = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey">;

export function opens_palette(press: KeyPress, onboardingOpen: boolean): boolean {
  return !onboardingOpen && (press.ctrlKey || press.metaKey) && press.key.toLowerCase() === "k";
}

/** What a key does in the open palette; `null`: nothing, the key goes on as it is. */
export type PaletteKeyAction = "close" | "keep-tab-inside" | "next" | "previous" | "run" | null;

const PALETTE_KEYS: Readonly<Record<string, PaletteKeyAction>> = {
  Escape: "close",
  Tab: "keep-tab-inside",
  ArrowDown: "next",
  ArrowUp: "previous",
  Enter: "run",
};

export function palette_key(key: string): PaletteKeyAction {
  return Object.hasOwn(PALETTE_KEYS, key) ? PALETTE_KEYS[key] : null;
}

/** The entry a move makes active in a list of `count` (more than none): past either end it goes round. */
export function moved_entry(index: number, move: "next" | "previous", count: number): number {
  return (index + (move === "next" ? 1 : -1) + count) % count;
}

export function screen_keys_enabled(paletteOpen: boolean, onboarding: OnboardingState): boolean {
  return !paletteOpen && onboarding === null;
}

export function frame_inert(paletteOpen: boolean, onboarding: OnboardingState): boolean {
  return paletteOpen || onboarding?.kind === "welcome";
}
