// Clean export file names, by the same rules the backend's rename applies.

export interface ExportNameFields {
  artist: string;
  title: string;
  version: string;
  bpm: number | null;
  extension: string;
  /** The stem when every part is empty; "Untitled" when absent. */
  fallbackStem?: string;
}

export const EXPORT_EXTENSIONS = ["wav", "wave", "aif", "aiff", "flac", "mp3"] as const;
export const DEFAULT_EXPORT_EXTENSION = "wav";
export const MAX_PART_CODE_POINTS = 80;
export const MAX_STEM_CODE_POINTS = 180;

const RESERVED_DEVICE_NAMES = new Set([
  "con",
  "prn",
  "aux",
  "nul",
  ...Array.from({ length: 9 }, (_, i) => `com${i + 1}`),
  ...Array.from({ length: 9 }, (_, i) => `lpt${i + 1}`),
  "clock$",
  "conin$",
  "conout$",
]);

function is_forbidden_character(codePoint: number): boolean {
  // Control characters, DEL and the C1 controls, which the backend refuses too.
  if (codePoint <= 0x1f || (codePoint >= 0x7f && codePoint <= 0x9f)) return true;
  return '<>:/\\|?*"'.includes(String.fromCodePoint(codePoint));
}

function first_code_points(text: string, count: number): string {
  return Array.from(text).slice(0, count).join("");
}

function strip_trailing_dots_and_blanks(text: string): string {
  return text.replace(/[.\s]+$/u, "");
}

function is_reserved_device_name(text: string): boolean {
  const dot = text.indexOf(".");
  const stem = dot < 0 ? text : text.slice(0, dot);
  return RESERVED_DEVICE_NAMES.has(stem.toLowerCase());
}

/** One part of a file name: forbidden characters blanked, white space collapsed, at most 80 code points. */
export function sanitize_export_name_part(text: string, fallback = ""): string {
  let cleaned = "";
  for (const character of text.normalize("NFC")) {
    cleaned += is_forbidden_character(character.codePointAt(0) ?? 0) ? " " : character;
  }
  cleaned = strip_trailing_dots_and_blanks(cleaned.replace(/\s+/gu, " ").trim());
  cleaned = first_code_points(cleaned, MAX_PART_CODE_POINTS);
  if (cleaned === "" || cleaned === "." || cleaned === "..") return fallback;
  return is_reserved_device_name(cleaned) ? `_${cleaned}` : cleaned;
}

/** The extension without dots, lower-cased; "wav" unless it is 1 to 10 ASCII letters or digits. */
export function normalize_export_extension(text: string): string {
  const value = text.trim().replace(/^\.+/u, "").toLowerCase();
  return /^[a-z0-9]{1,10}$/u.test(value) ? value : DEFAULT_EXPORT_EXTENSION;
}

/** "128 BPM" for a tempo from 20 to 400 (halves upward), else empty. */
export function export_tempo_part(bpm: number | null | undefined): string {
  if (typeof bpm !== "number" || !Number.isFinite(bpm) || bpm < 20 || bpm > 400) return "";
  return `${Math.floor(bpm + 0.5)} BPM`;
}

export function build_export_file_name(fields: ExportNameFields): string {
  const fallbackStem = sanitize_export_name_part(fields.fallbackStem ?? "Untitled", "Untitled");
  const parts = [
    sanitize_export_name_part(fields.artist),
    sanitize_export_name_part(fields.title),
    sanitize_export_name_part(fields.version),
    export_tempo_part(fields.bpm),
  ].filter((part) => part !== "");
  let stem = parts.length > 0 ? parts.join(" - ") : fallbackStem;
  stem = strip_trailing_dots_and_blanks(first_code_points(stem, MAX_STEM_CODE_POINTS));
  if (stem === "") stem = fallbackStem;
  return `${stem}.${normalize_export_extension(fields.extension)}`;
}

/** The last segment of a path, split at "/" and "\". */
export function file_name_of_path(path: string): string {
  const segments = path.split(/[\\/]/u).filter((segment) => segment !== "");
  return segments.length > 0 ? (segments[segments.length - 1] as string) : path;
}

/** The normalised extension of the path's file name, or null without a usable one. */
export function source_extension_of_path(path: string): string | null {
  const name = file_name_of_path(path);
  const dot = name.lastIndexOf(".");
  if (dot <= 0 || dot === name.length - 1) return null;
  return normalize_export_extension(name.slice(dot + 1));
}

/** The file name before its last dot (a leading dot alone does not count). */
export function source_stem_of_path(path: string): string {
  const name = file_name_of_path(path);
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}
