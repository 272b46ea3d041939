// Saving the two report forms of a saved check and reading a JSON backup back, through the native
// dialogs of the desktop shell. A cancelled dialog answers null and writes nothing.

import { read_analysis_json_report, save_analysis_json_report, save_analysis_report } from "../../api/reports";
import { error_text, is_desktop_shell, map_error_message, open_file_dialog } from "../../api/host";
import { dialog_title } from "../../i18n/texts/saveDialogs";
import { translate } from "../../i18n/translate";
import { save_through_dialog } from "../../shell/saveDialog";
import type { AnalysisHistoryEntry, AppLanguage } from "../../types/records";
import { clean_file_stem } from "../paths";
import { build_html_report } from "./reportHtml";
import { serialize_json_report, type ReportOptions } from "./reportJson";
import { AnalysisJsonReportValidationError } from "./reportValidation";

const STEM_LIMIT = 80;

/** The default name of both reports: a cleaned stem of the audio file name and the report suffix. */
export function build_report_file_name(audioFileName: string, extension: "html" | "json"): string {
  const stem = clean_file_stem(audioFileName.replace(/\.[^.]+$/, ""), "track", STEM_LIMIT);
  return `${stem}-sonvira-report.${extension}`;
}

/** Saves the HTML report of `entry`: the saved path, or null when the dialog was cancelled. */
export async function export_html_report(
  entry: AnalysisHistoryEntry,
  language: AppLanguage | string,
  previous: AnalysisHistoryEntry | null,
  options: ReportOptions = {},
): Promise<string | null> {
  if (!is_desktop_shell()) throw new Error("Report export requires the desktop application.");
  return save_through_dialog(
    language,
    { title: "checkHtml", defaultPath: build_report_file_name(entry.fileName, "html"), format: "html" },
    (path) => save_analysis_report(path, build_html_report(entry, language, previous, options)),
  );
}

/** Saves the JSON backup of `entry`: the saved path, or null when the dialog was cancelled. */
export async function export_json_report(
  entry: AnalysisHistoryEntry,
  language: AppLanguage | string,
  options: ReportOptions = {},
): Promise<string | null> {
  if (!is_desktop_shell()) throw new Error("JSON report export requires the desktop application.");
  return save_through_dialog(
    language,
    { title: "checkJson", defaultPath: build_report_file_name(entry.fileName, "json"), format: "json" },
    (path) => save_analysis_json_report(path, serialize_json_report(entry, options)),
  );
}

/** Lets the user pick a JSON backup: its path and text, or null when the dialog was cancelled. */
export async function open_json_report(language: AppLanguage | string): Promise<{ path: string; content: string } | null> {
  if (!is_desktop_shell()) throw new Error("JSON report import requires the desktop application.");
  const chosen = await open_file_dialog({
    title: dialog_title(language, "checkJsonImport"),
    multiple: false,
    directory: false,
    canCreateDirectories: false,
    fileAccessMode: "scoped",
    filters: [{ name: "JSON", extensions: ["json"] }],
  });
  if (typeof chosen !== "string" || chosen === "") return null;
  return { path: chosen, content: await read_analysis_json_report(chosen) };
}

/** The wording of a failed import: the validation's own two texts first, then the backend's, then the mapped message. */
export function report_import_failure_message(language: AppLanguage | string, failure: unknown): string {
  if (failure instanceof AnalysisJsonReportValidationError) {
    return translate(language, failure.code === "unsupportedVersion" ? "report.unsupportedJsonVersion" : "report.invalidJson");
  }
  const text = error_text(failure).toLowerCase();
  if (text.includes("json report schema version")) return translate(language, "report.unsupportedJsonVersion");
  if (text.includes("json report")) return translate(language, "report.invalidJson");
  return map_error_message(language, failure);
}
