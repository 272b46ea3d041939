// Turning a rejection into the message to show: a fixed list of English fragments of the backend's texts,
// tested in order, each naming a text key of the interface; a message that matches none is shown as it is.

import { translate as interface_translate } from "../i18n/translate";

export type ErrorTextKey =
  | "error.generic"
  | "error.pathEmpty"
  | "error.unsupportedAudio"
  | "error.unknownExtension"
  | "error.fileUnavailable"
  | "error.pathNotFile"
  | "error.contentNotExtension"
  | "error.tagBeforeHeader"
  | "error.tagWithoutAudio"
  | "error.corruptedAudio"
  | "error.flacDamaged"
  | "error.headerAudioDisagree"
  | "error.unsupportedEncoding"
  | "error.audioIo"
  | "error.analysisCancelled"
  | "error.outputDeviceUnavailable"
  | "error.outputDeviceFailed"
  | "error.storage"
  | "error.storageLockFile"
  | "error.storageFolderUnreadable"
  | "error.dialog"
  | "error.fileConflict"
  | "error.invalidFileName"
  | "error.sameFileName"
  | "error.renameFailed"
  | "error.saveFolderMissing"
  | "error.saveNoPermission"
  | "error.saveDiskFull"
  | "error.saveReadOnly"
  | "error.spectrumSilent"
  | "error.spectrumInvalid"
  | "error.projectLimit"
  | "error.versionLimit"
  | "error.linkedFileLimit"
  | "error.checklistItemNotFound";

/** A translation function: the text of a key in a language, with `{name}` placeholders filled. */
export type Translate = (language: string, key: ErrorTextKey, values?: Readonly<Record<string, string>>) => string;

/** One rule: any of its fragments in the lower-cased message picks its key. */
export interface ErrorRule {
  fragments: readonly string[];
  key: ErrorTextKey;
  /** Finer rules tried on a message this rule matched; the first that matches gives the key instead. */
  causes?: ReadonlyArray<{ fragments: readonly string[]; key: ErrorTextKey }>;
}

/**
 * Why a report could not be written, read from the operating system's text that the backend puts after
 * "Could not save ...: ". The system's English wording is matched, and so is the "(os error N)" code the
 * backend appends, which stays the same when the system words its messages in another language.
 */
export const SAVE_FAILURE_CAUSES: ReadonlyArray<{ fragments: readonly string[]; key: ErrorTextKey }> = Object.freeze([
  // ENOENT, ENOTDIR: a folder on the way is missing or is a file.
  {
    fragments: ["no such file or directory", "(os error 2)", "not a directory", "(os error 20)"],
    key: "error.saveFolderMissing",
  },
  // EACCES, EPERM.
  {
    fragments: ["permission denied", "(os error 13)", "operation not permitted", "(os error 1)"],
    key: "error.saveNoPermission",
  },
  // ENOSPC, EDQUOT.
  {
    fragments: ["no space left on device", "(os error 28)", "disk quota exceeded", "(os error 122)"],
    key: "error.saveDiskFull",
  },
  // EROFS.
  { fragments: ["read-only file system", "(os error 30)"], key: "error.saveReadOnly" },
]);

/**
 * Why a file could not be written where it already lies (a rename in its own folder): the causes of a
 * failed save, but for the folder that is missing, which a rename that found its file cannot meet.
 */
export const WRITE_IN_PLACE_FAILURE_CAUSES = Object.freeze(SAVE_FAILURE_CAUSES.filter((cause) => cause.key !== "error.saveFolderMissing"));

/**
 * What stands in the way of the local data store, where the backend's text names it: its lock file (a
 * folder, a special file or a file that cannot be opened in its place), or a data folder that cannot be read.
 */
export const STORAGE_FAILURE_CAUSES: ReadonlyArray<{ fragments: readonly string[]; key: ErrorTextKey }> = Object.freeze([
  { fragments: ["sonvira.storage.lock cannot be used"], key: "error.storageLockFile" },
  { fragments: ["storage i/o error: the data folder "], key: "error.storageFolderUnreadable" },
]);

/** What is wrong with a corrupted file, where the backend's text names it: damaged FLAC frames, or a header that its audio contradicts. */
export const CORRUPTION_CAUSES: ReadonlyArray<{ fragments: readonly string[]; key: ErrorTextKey }> = Object.freeze([
  { fragments: ["flac audio data is damaged"], key: "error.flacDamaged" },
  { fragments: ["header and audio disagree"], key: "error.headerAudioDisagree" },
]);

/** The rules in the order they are tested; the first whose fragment occurs in the lower-cased message wins. */
export const ERROR_RULES: ReadonlyArray<ErrorRule> = Object.freeze([
  { fragments: ["cancelled"], key: "error.analysisCancelled" },
  { fragments: ["cannot contain more than 50 projects"], key: "error.projectLimit" },
  { fragments: ["cannot contain more than 100 versions"], key: "error.versionLimit" },
  { fragments: ["cannot contain more than 100 linked files"], key: "error.linkedFileLimit" },
  { fragments: ["release checklist item was not found: "], key: "error.checklistItemNotFound" },
  { fragments: ["path is empty"], key: "error.pathEmpty" },
  { fragments: ["unsupported audio extension"], key: "error.unsupportedAudio" },
  {
    fragments: ["audio file is unavailable", "recent file is unavailable", "file is unavailable", "file unavailable"],
    key: "error.fileUnavailable",
  },
  { fragments: ["path is not a file", "not a regular file"], key: "error.pathNotFile" },
  // A file whose content is another format than its extension names: before the corrupted and unsupported
  // rules, which the text's prefix would also match.
  { fragments: ["does not match its extension"], key: "error.contentNotExtension" },
  { fragments: ["id3 tag in front of its"], key: "error.tagBeforeHeader" },
  { fragments: ["id3 tag and no audio"], key: "error.tagWithoutAudio" },
  {
    fragments: ["corrupted", "no decodable mp3", "unexpected end of file"],
    key: "error.corruptedAudio",
    causes: CORRUPTION_CAUSES,
  },
  {
    fragments: ["unsupported audio data", "unsupported mp3 data", "unsupported encoding"],
    key: "error.unsupportedEncoding",
  },
  { fragments: ["no default output audio device"], key: "error.outputDeviceUnavailable" },
  {
    fragments: ["output stream", "output config", "output sample format", "audio device"],
    key: "error.outputDeviceFailed",
  },
  { fragments: ["storage", "app data directory", "json error"], key: "error.storage", causes: STORAGE_FAILURE_CAUSES },
  { fragments: ["destination file already exists"], key: "error.fileConflict" },
  { fragments: ["new file name matches"], key: "error.sameFileName" },
  { fragments: ["export file name", "new file extension", "source file extension"], key: "error.invalidFileName" },
  { fragments: ["could not rename export file"], key: "error.renameFailed", causes: WRITE_IN_PLACE_FAILURE_CAUSES },
  // Report files: their own failures, before the audio I/O rule would read them as an unreadable audio file.
  // A failed save says why when the system's reason is one a user can act on.
  { fragments: ["could not save"], key: "error.generic", causes: SAVE_FAILURE_CAUSES },
  { fragments: ["could not inspect json report", "could not read json report"], key: "error.generic" },
  { fragments: ["i/o error", "io error", "permission denied", "could not read"], key: "error.audioIo" },
  { fragments: ["dialog"], key: "error.dialog" },
  { fragments: ["audio is silent", "spectrum is unavailable"], key: "error.spectrumSilent" },
  { fragments: ["audio data is empty or invalid"], key: "error.spectrumInvalid" },
]);

/** The message of an error object, else the value turned into text; a missing value gives the empty text. */
export function error_text(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (value instanceof Error) return value.message;
  if (typeof value === "object" && typeof (value as { message?: unknown }).message === "string") {
    return (value as { message: string }).message;
  }
  return String(value);
}

/** True when the rejection is a cancellation (its text contains "cancelled" in lower case). */
export function is_cancellation_error(value: unknown): boolean {
  return error_text(value).toLowerCase().includes("cancelled");
}

/** The characters between "extension '" and the next "'", else the text of `error.unknownExtension`. */
export function unsupported_extension_of(language: string, message: string, translate: Translate = interface_translate): string {
  const marker = "extension '";
  const start = message.indexOf(marker);
  if (start >= 0) {
    const from = start + marker.length;
    const end = message.indexOf("'", from);
    if (end > from) return message.slice(from, end);
  }
  return translate(language, "error.unknownExtension");
}

/**
 * The two formats of a content-mismatch text ("The file holds WAV audio, not MP3: ..."): what the file holds
 * and what its extension names, as the backend spells them.
 */
export function content_formats_of(message: string): { content: string; format: string } {
  const found = /holds (\S+) audio, not (\S+?):/.exec(message);
  return found ? { content: found[1], format: found[2] } : { content: "?", format: "?" };
}

/** The first rule whose fragment occurs in the lower-cased message, if any. */
function first_rule(key_text: string): ErrorRule | undefined {
  return ERROR_RULES.find((rule) => rule.fragments.some((fragment) => key_text.includes(fragment)));
}

/**
 * True when the rejection is the local data store's own failure (it could not be read or written), not a
 * refusal of what the command was asked to do: the same rule that words it as `error.storage` decides.
 */
export function is_storage_error(value: unknown): boolean {
  return first_rule(error_text(value).trim().toLocaleLowerCase())?.key === "error.storage";
}

/** The message to show for a rejection, in the interface language. */
export function map_error_message(language: string, value: unknown, translate: Translate = interface_translate): string {
  const message = error_text(value).trim();
  if (message === "") return translate(language, "error.generic");
  const key_text = message.toLocaleLowerCase();
  const rule = first_rule(key_text);
  if (rule) {
    const cause = rule.causes?.find((candidate) => candidate.fragments.some((fragment) => key_text.includes(fragment)));
    if (cause) return translate(language, cause.key);
    if (rule.key === "error.checklistItemNotFound") {
      const marker = "not found: ";
      return translate(language, rule.key, { id: message.slice(key_text.indexOf(marker) + marker.length) });
    }
    if (rule.key === "error.contentNotExtension") return translate(language, rule.key, content_formats_of(message));
    if (rule.key === "error.unsupportedAudio") {
      return translate(language, rule.key, { extension: unsupported_extension_of(language, message, translate) });
    }
    return translate(language, rule.key);
  }
  return message;
}
