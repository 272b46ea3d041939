// Saving a generated file through the native save dialog: the titled dialog with the default name and
// the one filter of the format, the format's extension added when the chosen name lacks it, then the
// caller's write, which the window's close waits for. A cancelled dialog answers null and writes nothing.

import { save_file_dialog, with_extension } from "../api/host";
import { dialog_title, type SaveDialogTitle } from "../i18n/texts/saveDialogs";
import type { AppLanguage } from "../types/records";
import { pendingWrites } from "./pendingWrites";

const FORMAT_FILTERS = {
  html: { name: "HTML", extensions: ["html"] },
  json: { name: "JSON", extensions: ["json"] },
  pdf: { name: "PDF", extensions: ["pdf"] },
} as const;

export type SavedFormat = keyof typeof FORMAT_FILTERS;

export interface SaveDialogRequest {
  /** The dialog's title, in the interface language. */
  title: SaveDialogTitle;
  defaultPath: string;
  format: SavedFormat;
}

/** Asks where to save, then writes there: the write's answer (the saved path), or null when cancelled. */
export async function save_through_dialog(
  language: AppLanguage | string,
  request: SaveDialogRequest,
  write: (path: string) => Promise<string>,
): Promise<string | null> {
  const filter = FORMAT_FILTERS[request.format];
  const chosen = await save_file_dialog({
    title: dialog_title(language, request.title),
    defaultPath: request.defaultPath,
    filters: [{ name: filter.name, extensions: [...filter.extensions] }],
  });
  if (!chosen) return null;
  // Once the user has chosen where, the file is on its way: a close of the window waits for it.
  return pendingWrites.track(write(with_extension(chosen, request.format)));
}
