import { describe, expect, it } from "vitest";
import type { OnboardingState } from "./onboarding";
import { frame_inert, moved_entry, opens_palette, palette_key, screen_keys_enabled, type KeyPress } from "./shellKeys";

const press = (key: string, modifiers: Partial<KeyPress> = {}): KeyPress => ({ key, ctrlKey: false, metaKey: false, ...modifiers });

describe("opens_palette", () => {
  it.each<[string, KeyPress, boolean, boolean]>([
    ["Ctrl+K", press("k", { ctrlKey: true }), false, true],
    ["Cmd+K", press("k", { metaKey: true }), false, true],
    ["Ctrl+Shift+K (a capital K)", press("K", { ctrlKey: true }), false, true],
    ["K alone", press("k"), false, false],
    ["Ctrl with another key", press("j", { ctrlKey: true }), false, false],
    ["Ctrl+K while an onboarding layer is open", press("k", { ctrlKey: true }), true, false],
  ])("%s", (_what, key, onboardingOpen, opens) => {
    expect(opens_palette(key, onboardingOpen)).toBe(opens);
  });
});

describe("the open palette's keys", () => {
  it.each([
    ["Escape", "close"],
    ["Tab", "keep-tab-inside"],
    ["ArrowDown", "next"],
    ["ArrowUp", "previous"],
    ["Enter", "run"],
    ["k", null],
    ["ArrowLeft", null],
    ["toString", null],
  ])("%s: %s", (key, action) => {
    expect(palette_key(key)).toBe(action);
  });

  it.each<[number, "next" | "previous", number, number]>([
    [0, "next", 3, 1],
    [2, "next", 3, 0],
    [0, "previous", 3, 2],
    [1, "previous", 3, 0],
    [0, "next", 1, 0],
  ])("from entry %i, %s in a list of %i: entry %i", (index, move, count, moved) => {
    expect(moved_entry(index, move, count)).toBe(moved);
  });
});

describe("who hears keys", () => {
  const tour: OnboardingState = { kind: "tour", mode: "overview", stepIndex: 2 };
  // Each case: palette open, the onboarding layer, whether the screens take their keys, whether the frame is inert.
  it.each<[string, boolean, OnboardingState, boolean, boolean]>([
    ["nothing open", false, null, true, false],
    ["the palette", true, null, false, true],
    ["the welcome", false, { kind: "welcome" }, false, true],
    ["a tour", false, tour, false, false],
  ])("%s", (_what, paletteOpen, onboarding, keys, inert) => {
    expect(screen_keys_enabled(paletteOpen, onboarding)).toBe(keys);
    expect(frame_inert(paletteOpen, onboarding)).toBe(inert);
  });
});
