// The page's road to the desktop host, as the typed wrappers of this folder use it. Screens never
// import this module; they call the wrappers. It forwards to the command bridge once that is part of
// the tree; until then the page behaves as it does in a plain browser: no desktop shell, every
// command rejected, so screens show their empty states.

import type { AppLanguage } from "../types/records";
import { translate } from "../i18n/translate";

export type CommandArgs = Readonly<Record<string, unknown>>;

export interface CloseRequestEvent {
  preventDefault(): void;
}

const NO_BRIDGE = "The desktop application is not available.";

export function is_desktop_shell(): boolean {
  return false;
}

export function invoke_command<T>(name: string, args: CommandArgs = {}): Promise<T> {
  void name;
  void args;
  return Promise.reject(NO_BRIDGE);
}

/** Subscribes to the window's close request; resolves to the unlisten function. */
export function listen_close_requested(
  handler: (event: CloseRequestEvent) => Promise<void> | void,
): Promise<() => void> {
  void handler;
  return Promise.resolve(() => undefined);
}

/** Closes the window without a further close request. */
export function destroy_window(): Promise<void> {
  return Promise.resolve();
}

/** The message of an error object, else the value as text; a missing value gives the empty text. */
export function error_text(value: unknown): string {
  if (value === null || value === undefined) {
    return "";
  }
  if (value instanceof Error) {
    return value.message;
  }
  return String(value);
}

/** The message to show for a rejection, in the interface language. */
export function map_error_message(language: AppLanguage | string, value: unknown): string {
  const message = error_text(value).trim();
  return message === "" ? translate(language, "error.generic") : message;
}
