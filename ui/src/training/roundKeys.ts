/**
 * The keyboard of an Ear Lab round, as a pure rule: which key does what, given where the focus is
 * and how far the round has gone. The round view listens on the whole window and hands each key
 * here, so the rule can be read and tested without a page.
 */

/** Where a key was pressed: a field that takes typing, a button, or anywhere else. */
export type RoundKeyTarget = "typing" | "button" | "other";

export interface RoundKeyState {
  /** A modifier (Ctrl, Meta, Alt) was held: the key belongs to the browser or the system. */
  modified: boolean;
  target: RoundKeyTarget;
  /** The round's answer has been checked. */
  checked: boolean;
  /** An answer is selected. */
  hasSelection: boolean;
  /** How many answers the round offers. */
  optionCount: number;
}

export type RoundKeyAction =
  | { kind: "none" }
  | { kind: "play"; target: "pair" | "a" | "b" }
  | { kind: "select"; index: number }
  | { kind: "check" }
  | { kind: "next" };

export interface RoundKeyDecision {
  action: RoundKeyAction;
  /** The browser's own handling of the key (a button's click, page scrolling) must not follow. */
  preventDefault: boolean;
}

const IGNORED: RoundKeyDecision = { action: { kind: "none" }, preventDefault: false };

/**
 * What `key` does in a round. Typing fields keep every key. Enter checks a selected answer before
 * checking wherever the focus is, so a mouse click on an answer (or a Play button still focused)
 * followed by Enter checks; a focused button otherwise keeps Enter for its own action, and Enter
 * elsewhere goes to the next round once the answer is checked.
 */
export function round_key_decision(key: string, state: RoundKeyState): RoundKeyDecision {
  if (state.modified || state.target === "typing") return IGNORED;
  if (key === " ") return { action: { kind: "play", target: "pair" }, preventDefault: true };
  if (key === "a" || key === "A") return { action: { kind: "play", target: "a" }, preventDefault: false };
  if (key === "b" || key === "B") return { action: { kind: "play", target: "b" }, preventDefault: false };
  if (/^[1-9]$/.test(key)) {
    const index = Number(key) - 1;
    if (state.checked || index >= state.optionCount) return IGNORED;
    return { action: { kind: "select", index }, preventDefault: false };
  }
  if (key === "Enter") {
    if (!state.checked && state.hasSelection) return { action: { kind: "check" }, preventDefault: true };
    if (state.target === "button") return IGNORED;
    return { action: state.checked ? { kind: "next" } : { kind: "none" }, preventDefault: true };
  }
  return IGNORED;
}
