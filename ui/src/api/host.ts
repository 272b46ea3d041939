// The page's road to the desktop host, as the typed wrappers of this folder use it. Screens call the
// wrappers; the wrappers and the shell reach the command bridge only through this module, so tests fake
// the host at one seam.

import {
  destroy_window as bridge_destroy_window,
  error_text as bridge_error_text,
  invoke_command as bridge_invoke_command,
  is_cancellation_error as bridge_is_cancellation_error,
  is_desktop_shell as bridge_is_desktop_shell,
  listen_analysis_progress as bridge_listen_analysis_progress,
  listen_close_requested as bridge_listen_close_requested,
  listen_drag_drop as bridge_listen_drag_drop,
  listen_spectrum_progress as bridge_listen_spectrum_progress,
  map_error_message as bridge_map_error_message,
  open_file_dialog as bridge_open_file_dialog,
  pick_audio_file as bridge_pick_audio_file,
  pick_folder as bridge_pick_folder,
  save_file_dialog as bridge_save_file_dialog,
  scale_factor as bridge_scale_factor,
  with_extension as bridge_with_extension,
} from "../bridge";
import type { DialogFilter, DragDropPayload, JobProgressPayload, OpenDialogOptions, SaveDialogOptions } from "../bridge";
import { translate } from "../i18n/translate";
import type { AppLanguage } from "../types/records";

export type { DialogFilter, DragDropPayload, JobProgressPayload, OpenDialogOptions, SaveDialogOptions };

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

/** Whether a rejection is a cancellation (its text contains "cancelled"). */
export function is_cancellation_error(value: unknown): boolean {
  return bridge_is_cancellation_error(value);
}

/** Follows "analysis-progress" of every analysis job; resolves to the unlisten function. */
export function listen_analysis_progress(handler: (payload: JobProgressPayload) => void): Promise<() => void> {
  return bridge_listen_analysis_progress(handler);
}

/** Follows file drags over the window; resolves to the unlisten function. */
export function listen_drag_drop(handler: (payload: DragDropPayload) => void): Promise<() => void> {
  return bridge_listen_drag_drop(handler);
}

/** The native dialog for one audio file: its path, or null when closed without a choice. */
export function pick_audio_file(title?: string): Promise<string | null> {
  return bridge_pick_audio_file(title);
}

/** The native dialog for one folder: its path, or null. */
export function pick_folder(title?: string): Promise<string | null> {
  return bridge_pick_folder(title);
}

/** Follows "spectrum-progress" of every spectrum job; resolves to the unlisten function. */
export function listen_spectrum_progress(handler: (payload: JobProgressPayload) => void): Promise<() => void> {
  return bridge_listen_spectrum_progress(handler);
}

/** Physical pixels per CSS pixel of the window (1 when it cannot be read). */
export function scale_factor(): Promise<number> {
  return bridge_scale_factor();
}

/** The native open dialog: a path, a list of paths (with `multiple`) or null when cancelled. */
export function open_file_dialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return bridge_open_file_dialog(options);
}

/** The native save dialog: the chosen path or null when cancelled. */
export function save_file_dialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return bridge_save_file_dialog(options);
}

/** The path with `.extension` appended unless it already ends with it in any letter case. */
export function with_extension(path: string, extension: string): string {
  return bridge_with_extension(path, extension);
}
