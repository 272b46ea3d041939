import { describe, expect, it } from "vitest";
import type { PlaybackSlotState } from "../types/records";
import { default_slot_state, initial_playback_state } from "./playerModel";
import { current_file_to_load, load_selects_slot, pair_has_reference, pair_ready_outcome, slot_load_outcome } from "./slotLoadModel";

const slot = (patch: Partial<PlaybackSlotState>): PlaybackSlotState => ({ ...default_slot_state("a"), ...patch });

describe("slot loads", () => {
  it.each([
    ["no reference", null, false],
    ["the track itself", "/t.wav", false],
    ["another file", "/r.wav", true],
  ])("a pair with %s has a reference: %s", (_name, referencePath, expected) => {
    expect(pair_has_reference({ trackPath: "/t.wav", referencePath })).toBe(expected);
  });

  it.each([
    ["no current file", null, null, null, false, null],
    ["a pair request waiting", "/c.wav", null, null, true, null],
    ["the file A holds", "/c.wav", "/c.wav", null, false, null],
    ["the file last made current", "/c.wav", "/a.wav", "/c.wav", false, null],
    ["a new current file", "/c.wav", "/a.wav", "/old.wav", false, "/c.wav"],
    ["a first current file into an empty A", "/c.wav", null, null, false, "/c.wav"],
  ])("with %s the current file to load is right", (_name, current, pathA, last, waiting, expected) => {
    expect(current_file_to_load(current, pathA, last, waiting)).toBe(expected);
  });

  it("selects the loaded slot only when the active one cannot play", () => {
    const state = initial_playback_state();
    expect(load_selects_slot(state)).toBe(true);
    state.slots[state.activeSlot].status = "ready";
    expect(load_selects_slot(state)).toBe(false);
  });

  it.each([
    [{ status: "corrupted" as const, lastError: "decode" }, true, "reference.slotStatusResult", "failure"],
    [{ status: "corrupted" as const, lastError: "decode" }, false, "reference.slotStatusResult", "failure"],
    [{ status: "ready" as const }, true, "reference.slotLoaded", "idle"],
    [{ status: "ready" as const }, false, "reference.slotLoadedNotRemembered", "attention"],
  ])("reads a load of %o (remembered: %s) as %s, %s", (patch, remembered, key, kind) => {
    expect(slot_load_outcome(slot(patch), remembered)).toEqual({ key, kind });
  });

  it("reads a pair as ready, or ready but not remembered", () => {
    expect([pair_ready_outcome(true), pair_ready_outcome(false)]).toEqual([
      { key: "reference.projectVersionReady", kind: "idle" },
      { key: "reference.projectVersionReadyNotRemembered", kind: "attention" },
    ]);
  });
});
