// The rules of loading files into Compare's slots: which file the application's current file puts into A,
// whether a pair from another screen brings a reference for B, whether a load also selects its slot, and
// how the outcome of a load and of a pair reads.

import type { StatusLineKind } from "../shell/statusLine";
import type { PlaybackSlotState, PlaybackState } from "../types/records";

/** A pair names a reference only when it is another file than the track. */
export function pair_has_reference(pair: { trackPath: string; referencePath: string | null }): boolean {
  return pair.referencePath !== null && pair.referencePath !== pair.trackPath;
}

/**
 * The current file that is to go into A, or null: none while no file is current or a pair request is waiting
 * to be taken, and none for the file A holds or the one last made current.
 */
export function current_file_to_load(
  currentPath: string | null,
  pathA: string | null,
  lastCurrent: string | null,
  pairWaiting: boolean,
): string | null {
  if (currentPath === null || pairWaiting) return null;
  if (currentPath === pathA || currentPath === lastCurrent) return null;
  return currentPath;
}

/** A load selects its slot when the active one cannot play. */
export function load_selects_slot(state: PlaybackState): boolean {
  return state.slots[state.activeSlot].status !== "ready";
}

export type SlotLoadOutcome =
  | { key: "reference.slotStatusResult"; kind: "failure" }
  | { key: "reference.slotLoaded"; kind: "idle" }
  | { key: "reference.slotLoadedNotRemembered"; kind: "attention" };

/** A slot that reports an error reads as a failure; otherwise whether the recent files kept the file. */
export function slot_load_outcome(loaded: PlaybackSlotState, remembered: boolean): SlotLoadOutcome {
  if (loaded.lastError) return { key: "reference.slotStatusResult", kind: "failure" };
  return remembered ? { key: "reference.slotLoaded", kind: "idle" } : { key: "reference.slotLoadedNotRemembered", kind: "attention" };
}

/** A pair is ready as remembered only when every load of it kept its recent-files saves. */
export function pair_ready_outcome(remembered: boolean): {
  key: "reference.projectVersionReady" | "reference.projectVersionReadyNotRemembered";
  kind: StatusLineKind;
} {
  return remembered
    ? { key: "reference.projectVersionReady", kind: "idle" }
    : { key: "reference.projectVersionReadyNotRemembered", kind: "attention" };
}
