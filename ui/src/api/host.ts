// The page's road to the desktop host, as the typed wrappers of this folder use it. Screens call the
// wrappers; the wrappers and the shell reach the command bridge only through this module, so tests fake
// the host at one seam.

import {
  destroy_window as bridge_destroy_window,
  error_text as bridge_error_text,
  invoke_command as bridge_invoke_command,
  is_desktop_shell as bridge_is_desktop_shell,
  listen_close_requested as bridge_listen_close_requested,
  map_error_message as bridge_map_error_message,
} from "../bridge";
import { translate } from "../i18n/translate";
import type { AppLanguage } from "../types/records";

export type CommandArgs = Readonly<Record<string, unknown>>;

export interface CloseRequestEvent {
  preventDefault(): void;
}

export function is_desktop_shell(): boolean {
  return bridge_is_desktop_shell();
}

export function invoke_command<T>(name: string, args: CommandArgs = {}): Promise<T> {
  return bridge_invoke_command<T>(name, args);
}

/** Subscribes to the window's close request; resolves to the unlisten function. */
export function listen_close_requested(
  handler: (event: CloseRequestEvent) => Promise<void> | void,
): Promise<() => void> {
  return bridge_listen_close_requested(handler);
}

/** Closes the window without a further close request. */
export function destroy_window(): Promise<void> {
  return bridge_destroy_window();
}

export function error_text(value: unknown): string {
  return bridge_error_text(value);
}

/** The message to show for a rejection, in the interface language. */
export function map_error_message(language: AppLanguage | string, value: unknown): string {
  return bridge_map_error_message(language, value, translate);
}
