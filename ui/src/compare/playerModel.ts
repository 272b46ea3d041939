// The Compare player's rules that need no rendering: empty states, the stage, the next slot to fill, the
// settings mirror, the transport clock, keyboard targets and drop hit-testing, the tones of the setup's
// count and status line.

import type { UiTone } from "../shell/kit";
import { status_line, type StatusLine } from "../shell/statusLine";
import type {
  PlaybackSlotId,
  PlaybackSlotState,
  PlaybackState,
  ReferencePlayerSettings,
} from "../types/records";

export type CompareStage = "setup" | "workspace";
export type CompareView = "listen" | "spectrum";

export function default_slot_state(slot: PlaybackSlotId): PlaybackSlotState {
  return {
    slot,
    status: "empty",
    loadedPath: null,
    positionSeconds: 0,
    durationSeconds: 0,
    volume: 1,
    effectiveGain: 1,
    integratedLufs: null,
    rmsDbfs: null,
    truePeakDbtp: null,
    loudnessRangeLu: null,
    stereoCorrelation: null,
    loudnessMatchGainDb: 0,
    samplePeak: null,
    sampleRate: null,
    channels: null,
    lastError: null,
  };
}

export function initial_playback_state(): PlaybackState {
  return {
    status: "empty",
    activeSlot: "a",
    loudnessMatchEnabled: false,
    loudnessMatchAvailable: false,
    slots: { a: default_slot_state("a"), b: default_slot_state("b") },
    lastError: null,
  };
}

export function both_slots_ready(state: PlaybackState): boolean {
  return state.slots.a.status === "ready" && state.slots.b.status === "ready";
}

export function compare_stage(state: PlaybackState, editingFiles: boolean): CompareStage {
  return both_slots_ready(state) && !editingFiles ? "workspace" : "setup";
}

export function next_slot_to_fill(state: PlaybackState): PlaybackSlotId | null {
  if (state.slots.a.status !== "ready") return "a";
  if (state.slots.b.status !== "ready") return "b";
  return null;
}

export function ready_slot_count(state: PlaybackState): number {
  return (state.slots.a.status === "ready" ? 1 : 0) + (state.slots.b.status === "ready" ? 1 : 0);
}

/**
 * The tone of the setup's "files ready" count. The section's own colour is the brand coral that the
 * danger tone uses too, so the count never takes it: a full pair reads as success, anything less as
 * plain text.
 */
export function setup_count_tone(readyCount: number): UiTone {
  return readyCount >= 2 ? "success" : "neutral";
}

/** The player's status line: an error the engine holds for a slot wins over the last reported line. */
export function player_status_line(reported: StatusLine, engineError: string | null): StatusLine {
  return engineError ? status_line("failure", engineError) : reported;
}

/** The stored player settings as one comparable text: volumes with three decimals and the match switch. */
export function settings_signature(settings: ReferencePlayerSettings): string {
  return `${settings.trackAVolume.toFixed(3)}:${settings.referenceBVolume.toFixed(3)}:${settings.loudnessMatchEnabled ? "true" : "false"}`;
}

/** The settings record that mirrors what the engine now holds. */
export function mirror_player_settings(state: PlaybackState): ReferencePlayerSettings {
  return {
    trackAVolume: state.slots.a.volume,
    referenceBVolume: state.slots.b.volume,
    loudnessMatchEnabled: state.loudnessMatchEnabled,
  };
}

/** `lo` for a value that is not finite; otherwise the value kept within lo..hi. */
export function clamp(value: number, lo: number, hi: number): number {
  if (!Number.isFinite(value)) return lo;
  return Math.min(Math.max(value, lo), hi);
}

/** A position read from the engine, with the monotonic time it was read at. */
export interface TransportAnchor {
  slot: PlaybackSlotId;
  positionSeconds: number;
  durationSeconds: number;
  capturedAtMs: number;
}

/** The running clock between two answers of the engine. */
export function extrapolate_position(anchor: TransportAnchor, nowMs: number): number {
  const elapsed = Math.max(nowMs - anchor.capturedAtMs, 0) / 1000;
  return clamp(anchor.positionSeconds + elapsed, 0, Math.max(anchor.durationSeconds, 0));
}

/** What the play/pause control does: pause while playing, else play when the active slot can, else nothing. */
export function play_pause_action(state: PlaybackState): "pause" | "play" | null {
  if (state.status === "playing") return "pause";
  return state.slots[state.activeSlot].status === "ready" ? "play" : null;
}

/** The seek target of a jump by `delta` seconds from the last answered position of the active slot. */
export function jump_target(slot: PlaybackSlotState, delta: number): number {
  return clamp(slot.positionSeconds + delta, 0, Math.max(slot.durationSeconds, 0));
}

const INTERACTIVE_TAGS = new Set(["INPUT", "TEXTAREA", "SELECT", "BUTTON", "A", "SUMMARY"]);
const INTERACTIVE_ROLES = new Set(["button", "slider"]);

/** True when a key aimed at `target` belongs to a control, so the player's shortcuts leave it alone. */
export function is_interactive_target(target: EventTarget | null): boolean {
  let node = target instanceof Element ? target : null;
  while (node) {
    if (INTERACTIVE_TAGS.has(node.tagName.toUpperCase())) return true;
    if (node.getAttribute("contenteditable") === "true") return true;
    const role = node.getAttribute("role");
    if (role !== null && INTERACTIVE_ROLES.has(role)) return true;
    node = node.parentElement;
  }
  return false;
}

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * The slot card under a drag position given in physical pixels: the position is divided by the scale factor
 * and tested against A's card, then B's, edges included.
 */
export function drop_target_slot(
  position: { x: number; y: number },
  scaleFactor: number,
  cards: { a: Rect | null; b: Rect | null },
): PlaybackSlotId | null {
  const scale = Number.isFinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1;
  const x = position.x / scale;
  const y = position.y / scale;
  for (const slot of ["a", "b"] as const) {
    const rect = cards[slot];
    if (rect && x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom) return slot;
  }
  return null;
}

export type PlayerKeyAction = "toggle" | "stop" | "selectA" | "selectB" | "back" | "forward";

/** The player action of a key, or null; Space is read from the physical key code. */
export function player_key_action(event: { code: string; key: string }): PlayerKeyAction | null {
  if (event.code === "Space") return "toggle";
  switch (event.key) {
    case "s":
    case "S":
      return "stop";
    case "a":
    case "A":
      return "selectA";
    case "b":
    case "B":
      return "selectB";
    case "ArrowLeft":
      return "back";
    case "ArrowRight":
      return "forward";
    default:
      return null;
  }
}

/** What the status line says of the slots as they stand, before this visit has reported anything. */
export type RestingStatus =
  | { key: "reference.ready" }
  | { key: "reference.slotLoaded"; slot: PlaybackSlotId }
  | { key: "reference.slotStatusResult"; slot: PlaybackSlotId; status: PlaybackSlotState["status"] }
  | { key: "reference.pairLoaded" };

/**
 * The status of the engine's slots when the screen is entered with files already loaded (the engine keeps
 * them while the screen is away): a slot that holds a file it cannot play comes first, then a ready pair,
 * then the one ready slot; with nothing loaded, the first-visit prompt.
 */
export function resting_status(state: PlaybackState): RestingStatus {
  const slots: readonly PlaybackSlotId[] = ["a", "b"];
  const troubled = slots.find((slot) => state.slots[slot].loadedPath !== null && state.slots[slot].status !== "ready");
  if (troubled !== undefined) return { key: "reference.slotStatusResult", slot: troubled, status: state.slots[troubled].status };
  const ready = slots.filter((slot) => state.slots[slot].status === "ready");
  if (ready.length === 2) return { key: "reference.pairLoaded" };
  if (ready.length === 1) return { key: "reference.slotLoaded", slot: ready[0] as PlaybackSlotId };
  return { key: "reference.ready" };
}

/**
 * Whether a polled state shows anything the screen does not show already: anything but the slots' positions,
 * or a position in another whole second (what the clocks show). The running playhead moves by itself between
 * answers, so an answer that only moves a position within its second changes nothing on the screen, and
 * taking it would update every control of the screen for nothing. While the page is hidden (`hidden`) no
 * position counts: the screen asks again as soon as it is shown.
 */
export function poll_changes_view(shown: PlaybackState, polled: PlaybackState, hidden = false): boolean {
  const shownPosition = (seconds: number) => (hidden ? 0 : Math.floor(seconds));
  const seconds = (state: PlaybackState) =>
    JSON.stringify({
      ...state,
      slots: {
        a: { ...state.slots.a, positionSeconds: shownPosition(state.slots.a.positionSeconds) },
        b: { ...state.slots.b, positionSeconds: shownPosition(state.slots.b.positionSeconds) },
      },
    });
  return seconds(shown) !== seconds(polled);
}

/** A polled state with the monotonic time it was answered at. */
export interface PolledPlayback {
  state: PlaybackState;
  atMs: number;
}

/**
 * The active slot's position now, run on from the newest polled answer while it plays; the shown state's
 * position when that answer is of another slot or the engine is not playing.
 */
export function position_now(shown: PlaybackState, polled: PolledPlayback | null, nowMs: number): number {
  const slot = shown.slots[shown.activeSlot];
  if (polled === null || polled.state.status !== "playing" || polled.state.activeSlot !== shown.activeSlot) return slot.positionSeconds;
  const latest = polled.state.slots[polled.state.activeSlot];
  return extrapolate_position(
    { slot: shown.activeSlot, positionSeconds: latest.positionSeconds, durationSeconds: latest.durationSeconds, capturedAtMs: polled.atMs },
    nowMs,
  );
}
