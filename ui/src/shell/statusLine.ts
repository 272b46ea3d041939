import { is_cancellation_error } from "../api/host";
import type { UiTone } from "./kit";

/**
 * What a screen's status line says. The kind is decided where the line is written (the branch
 * that knows whether the work is idle, running, done, refused or failed), and the tone follows
 * from the kind alone, so the same sentence never reads as a fault on one screen and as news on
 * another. `attention` is work that ended but left something to look at (a batch with failed files):
 * never drawn as a success.
 */
export type StatusLineKind = "idle" | "progress" | "done" | "attention" | "refusal" | "failure";

/** A status line as shown: its text and the tone of the kit (`data-tone`) it is drawn in. */
export interface StatusLine {
  readonly text: string;
  readonly tone: UiTone;
}

const KIND_TONES: Record<StatusLineKind, UiTone> = {
  idle: "info",
  progress: "info",
  done: "success",
  attention: "warning",
  refusal: "warning",
  failure: "danger",
};

export function status_tone(kind: StatusLineKind): UiTone {
  return KIND_TONES[kind];
}

export function status_line(kind: StatusLineKind, text: string): StatusLine {
  return { text, tone: status_tone(kind) };
}

/** No line: the screens that show their line only when it has text render nothing for it. */
export const EMPTY_STATUS_LINE: StatusLine = status_line("idle", "");

/**
 * The kind of a line that reports a rejection: a cancellation is what the user asked for and reads
 * as idle; any other rejection is a failure.
 */
export function rejection_kind(error: unknown): StatusLineKind {
  return is_cancellation_error(error) ? "idle" : "failure";
}
