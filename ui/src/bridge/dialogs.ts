// The native open and save dialogs, and the pickers built on them. A cancelled dialog gives null.

import { host_shell } from "./host";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  defaultPath?: string;
  multiple?: boolean;
  directory?: boolean;
  canCreateDirectories?: boolean;
  fileAccessMode?: "scoped" | "copy";
  filters?: DialogFilter[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  canCreateDirectories?: boolean;
  filters?: DialogFilter[];
}

export const AUDIO_FILE_EXTENSIONS = Object.freeze(["wav", "wave", "aif", "aiff", "flac", "mp3"]);

/** A deep frozen copy of the options, so that nothing changes them once handed over. */
export function freeze_dialog_options<T extends OpenDialogOptions | SaveDialogOptions>(options: T): Readonly<T> {
  const copy = { ...options } as T & { filters?: DialogFilter[] };
  if (options.filters) {
    copy.filters = Object.freeze(
      options.filters.map((f) => Object.freeze({ name: f.name, extensions: Object.freeze([...f.extensions]) })),
    ) as unknown as DialogFilter[];
  }
  return Object.freeze(copy);
}

function as_path_result(value: unknown): string | string[] | null {
  if (typeof value === "string") return value;
  if (Array.isArray(value)) return value.filter((x): x is string => typeof x === "string");
  return null;
}

// The control the user last put the focus on. A click that opens a dialog may take its control away before
// the dialog opens (a menu closing over it), so the control is remembered as the focus reaches it.
let lastFocused: Element | null = null;
if (typeof document !== "undefined") {
  document.addEventListener("focusin", (event) => {
    if (event.target instanceof Element) lastFocused = event.target;
  });
}

function can_take_focus(element: HTMLElement): boolean {
  if (!element.isConnected || element.matches(":disabled") || element.closest("[inert]") !== null) return false;
  // A control inside a shut `details` (other than its summary) is not shown.
  for (let box = element.parentElement?.closest("details"); box; box = box.parentElement?.closest("details")) {
    if (!box.open && !(element.tagName === "SUMMARY" && element.parentElement === box)) return false;
  }
  return true;
}

/**
 * Where the focus goes back to when a dialog closes: the control that opened it; when that control is no longer
 * shown because the menu it sat in has shut, that menu's summary. Null when neither can take the focus.
 */
export function focus_return_target(opener: Element | null): HTMLElement | null {
  if (!(opener instanceof HTMLElement)) return null;
  if (can_take_focus(opener)) return opener;
  let outermost: HTMLDetailsElement | null = null;
  for (let box = opener.closest("details"); box; box = box.parentElement?.closest("details") ?? null) {
    if (!box.open) outermost = box;
  }
  const summary = outermost?.querySelector(":scope > summary");
  return summary instanceof HTMLElement && can_take_focus(summary) ? summary : null;
}

/**
 * Runs one native dialog and gives the focus back to the control that opened it when the dialog closes,
 * whether a path was chosen, the dialog was cancelled or it failed. While the dialog is up the page has lost
 * the window's focus, and the page's focus would otherwise come back on the body. A caller that changes the
 * view after the answer moves the focus on from there.
 */
async function with_focus_return<T>(run: () => Promise<T>): Promise<T> {
  const active = typeof document === "undefined" ? null : document.activeElement;
  const opener = active !== null && active !== document.body ? active : lastFocused;
  try {
    return await run();
  } finally {
    const target = focus_return_target(opener);
    if (target !== null && document.activeElement !== target) {
      target.focus({ preventScroll: true });
    } else if (target === null && opener instanceof HTMLElement && opener.matches(":disabled")) {
      focus_when_enabled(opener);
    }
  }
}

// How long a control that is disabled while its command runs is watched for becoming usable again.
const REENABLE_WATCH_MS = 60_000;

/**
 * A control disabled while its own command runs (a report being written after its save dialog) takes the
 * focus back once it is enabled again, unless the user has put the focus somewhere else meanwhile.
 */
function focus_when_enabled(control: HTMLElement): void {
  const stop = () => {
    observer.disconnect();
    clearTimeout(timer);
  };
  const observer = new MutationObserver(() => {
    if (!control.isConnected) return stop();
    if (document.activeElement !== null && document.activeElement !== document.body) return stop();
    if (can_take_focus(control)) {
      stop();
      control.focus({ preventScroll: true });
    }
  });
  const timer = setTimeout(stop, REENABLE_WATCH_MS);
  observer.observe(control, { attributes: true, attributeFilter: ["disabled"] });
}

/**
 * The options as handed to the window, with the interface's language (the page's `lang`), in which the window
 * words what the dialog says of its own: its buttons and places.
 */
function dialog_request<T extends OpenDialogOptions | SaveDialogOptions>(options: T): Readonly<T> {
  const language = typeof document === "undefined" ? "" : document.documentElement.lang;
  return freeze_dialog_options(language ? { ...options, language } : options);
}

/** Opens the native open dialog: a path, a list of paths (with `multiple`) or null when cancelled. */
export async function open_file_dialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return as_path_result(await with_focus_return(() => host_shell("dialog:open", dialog_request(options))));
}

/** Opens the native save dialog: the chosen path or null when cancelled. */
export async function save_file_dialog(options: SaveDialogOptions = {}): Promise<string | null> {
  const value = await with_focus_return(() => host_shell("dialog:save", dialog_request(options)));
  return typeof value === "string" ? value : null;
}

// One chosen path of an open dialog that picks a single entry (file or folder), or null when cancelled.
async function pick_one(title: string, kind: { directory: boolean; filters?: DialogFilter[] }): Promise<string | null> {
  const value = await open_file_dialog({
    title,
    multiple: false,
    directory: kind.directory,
    canCreateDirectories: false,
    fileAccessMode: "scoped",
    ...(kind.filters === undefined ? {} : { filters: kind.filters }),
  });
  return typeof value === "string" ? value : null;
}

/** One audio file (WAV, AIFF, FLAC, MP3), or null; `title` names the dialog in the interface language. */
export function pick_audio_file(title: string): Promise<string | null> {
  return pick_one(title, { directory: false, filters: [{ name: "Audio", extensions: [...AUDIO_FILE_EXTENSIONS] }] });
}

/** One folder, or null. */
export function pick_folder(title: string): Promise<string | null> {
  return pick_one(title, { directory: true });
}

/** One file of any kind (linked project files), or null. */
export function pick_any_file(title: string): Promise<string | null> {
  return pick_one(title, { directory: false });
}

/**
 * The path to save to, with the expected extension appended when the chosen path lacks it (compared in lower
 * case, with its dot). `extension` is given without the dot.
 */
export function with_extension(path: string, extension: string): string {
  const dotted = `.${extension.toLowerCase()}`;
  return path.toLowerCase().endsWith(dotted) ? path : `${path}.${extension}`;
}
