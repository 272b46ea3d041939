// What the frame does when a command of the palette or a button of a screen asks it: show a section, hand a
// screen a request it acts on once on arrival (./navigationRequests), say in a toast what happens next, or
// clear the current file. The rules are here, without React; ./useScreenCommands carries them out.

import type { SectionId, TextKey } from "../i18n/translate";
import type { NavigationRequest } from "./navigationRequests";
import type { AnalysisHistoryEntry } from "../types/records";
import type { PaletteCommand, PaletteCommandId } from "./palette";
import type { AnalyzerSessionSnapshot, ProjectLoadRequest, ProjectOpenRequest } from "./screenProps";

/** The requests the frame makes of the screens: Track Check's file dialog, Start's two flows and its reset. */
export type ScreenRequestKind = "dialog" | "direction" | "production" | "reset";

/** The last request the frame made of each kind; it stays until the next one, and is acted on once. */
export type ScreenRequests = Readonly<Record<ScreenRequestKind, NavigationRequest | null>>;

export const NO_REQUESTS: ScreenRequests = { dialog: null, direction: null, production: null, reset: null };

/** A section shown with a request made of its screen, and the toast that says so (if any). */
export interface ScreenRequestAction {
  kind: "request";
  section: SectionId;
  request: ScreenRequestKind;
  toastKey: TextKey | null;
}

/** What the frame does for one palette command. */
export type ShellAction =
  | ScreenRequestAction
  | { kind: "clear-session" }
  /** The section, if the command has one, and the command's title as a toast. */
  | { kind: "show"; section: SectionId | null; toast: string };

/** The commands that ask something of a screen; the sidebar's Start and Start's own card run two of them. */
export type ScreenRequestCommand = "open-audio-file" | "open-start" | "find-direction" | "setup-production";

const REQUEST_ACTIONS: Readonly<Record<ScreenRequestCommand, ScreenRequestAction>> = {
  "open-audio-file": { kind: "request", section: "analyzer", request: "dialog", toastKey: "app.openAudioFile" },
  "open-start": { kind: "request", section: "home", request: "reset", toastKey: null },
  "find-direction": { kind: "request", section: "home", request: "direction", toastKey: null },
  "setup-production": { kind: "request", section: "home", request: "production", toastKey: null },
};

function is_request_command(id: PaletteCommandId): id is ScreenRequestCommand {
  return Object.hasOwn(REQUEST_ACTIONS, id);
}

export function screen_request(id: ScreenRequestCommand): ScreenRequestAction {
  return REQUEST_ACTIONS[id];
}

export function palette_action(command: PaletteCommand): ShellAction {
  if (is_request_command(command.id)) {
    return REQUEST_ACTIONS[command.id];
  }
  if (command.id === "clear-current-session") {
    return { kind: "clear-session" };
  }
  return { kind: "show", section: command.targetSectionId ?? null, toast: command.title };
}

/**
 * What the frame hands the screens, held in one object: the requests each screen acts on once, Track Check's
 * kept result, the pair sent to Compare, the check offered to a project and the project to show.
 */
export interface ScreenHandoffs {
  requests: ScreenRequests;
  sessionSnapshot: AnalyzerSessionSnapshot | null;
  projectLoadRequest: ProjectLoadRequest | null;
  currentEntry: AnalysisHistoryEntry | null;
  openRequest: ProjectOpenRequest | null;
}

export const NO_HANDOFFS: ScreenHandoffs = {
  requests: NO_REQUESTS,
  sessionSnapshot: null,
  projectLoadRequest: null,
  currentEntry: null,
  openRequest: null,
};

export type ScreenHandoff =
  | { kind: "request"; request: ScreenRequestKind; value: NavigationRequest }
  | { kind: "snapshot"; snapshot: AnalyzerSessionSnapshot | null }
  | { kind: "compare"; load: ProjectLoadRequest }
  | { kind: "entry"; entry: AnalysisHistoryEntry }
  | { kind: "project"; open: ProjectOpenRequest };

/** The handoffs after one more: a request replaces the one of its kind and leaves the others standing. */
export function hand_off(state: ScreenHandoffs, event: ScreenHandoff): ScreenHandoffs {
  switch (event.kind) {
    case "request":
      return { ...state, requests: { ...state.requests, [event.request]: event.value } };
    case "snapshot":
      return { ...state, sessionSnapshot: event.snapshot };
    case "compare":
      return { ...state, projectLoadRequest: event.load };
    case "entry":
      return { ...state, currentEntry: event.entry };
    case "project":
      return { ...state, openRequest: event.open };
  }
}
