// The Track Check screen's saved checks: the history's loading, its open, repeat, delete and clear, and the
// report files (an export of a saved check, the import of a backup), one report task at a time. It writes the
// screen's state (./checkScreen) and hands a history action to the check (./useTrackCheck) through the
// selected file it changes.

import { useEffect, useMemo, useRef, useState } from "react";
import {
  clear_analysis_history,
  delete_analysis_history_entry,
  import_analysis_history_entry,
  load_analysis_history,
} from "../api/history";
import { is_desktop_shell, map_error_message } from "../api/host";
import { inspect_audio_file } from "../api/session";
import { translate, type TextKey } from "../i18n/translate";
import { answer_scope } from "../shell/lateAnswers";
import { OneAtATime } from "../shell/oneAtATime";
import { status_line, type StatusLineKind } from "../shell/statusLine";
import { failure_with_reason } from "../shell/storeSaves";
import type { AnalysisHistoryEntry, AppLanguage } from "../types/records";
import { history_entry_file_info } from "./assessment";
import type { ReportTask } from "./checkScreen";
import type { AnalysisHistoryPanelProps } from "./history/AnalysisHistoryPanel";
import { export_html_report, export_json_report, open_json_report, report_import_failure_message } from "./history/reportFiles";
import { imported_report_entry, validate_imported_report } from "./history/reportValidation";
import type { CheckScreen } from "./useTrackCheck";

export type HistoryActions = Pick<
  AnalysisHistoryPanelProps,
  "onImportJson" | "onExportHtml" | "onExportJson" | "onClear" | "onOpen" | "onRepeat" | "onDelete"
>;

export function useCheckHistory({ dispatch, session, latest, report, text }: CheckScreen, language: AppLanguage) {
  const line = (kind: StatusLineKind, message: string) => dispatch({ kind: "history-message", message: status_line(kind, message) });

  useEffect(() => {
    if (!is_desktop_shell()) return undefined;
    const answers = answer_scope();
    answers.follow(
      load_analysis_history(),
      (history) => dispatch({ kind: "history", history }),
      () => dispatch({ kind: "history-message", message: status_line("failure", translate(language, "analyzer.historyFailed")) }),
    );
    return answers.drop;
  }, [language, dispatch]);

  const openEntry = (entry: AnalysisHistoryEntry) => {
    session.pending = { entry, mode: "open" };
    latest.current.onAudioInfoChange(history_entry_file_info(entry));
  };

  const repeatEntry = async (entry: AnalysisHistoryEntry) => {
    if (session.batchRunning) {
      line("refusal", text("batch.analysisBusy"));
      report(text("batch.analysisBusy"), "warning");
      return;
    }
    try {
      const info = await inspect_audio_file(entry.path);
      session.pending = { entry, mode: "repeat" };
      latest.current.onAudioInfoChange(info);
    } catch (failure) {
      line("failure", map_error_message(language, failure));
      report(text("analyzer.historyRepeatFailed"), "danger");
    }
  };

  const changeHistory = async (confirmKey: TextKey, doneKey: TextKey, command: () => Promise<AnalysisHistoryEntry[]>) => {
    if (!window.confirm(text(confirmKey))) return;
    try {
      dispatch({ kind: "history", history: await command() });
      line("done", text(doneKey));
      report(text(doneKey), "success");
    } catch (failure) {
      line("failure", map_error_message(language, failure));
      report(text("analyzer.historyFailed"), "danger");
    }
  };

  // One report at a time: the menus and Import are disabled meanwhile, and the guard covers a double click.
  const [reportGuard] = useState(() => new OneAtATime<ReportTask>((task) => dispatch({ kind: "report-task", task })));

  // `besideResult`: started from the result's own actions, far from the history's line, so the
  // notification names the reason as well.
  const exportReport = (entry: AnalysisHistoryEntry, save: () => Promise<string | null>, besideResult = false) =>
    reportGuard.run({ kind: "export", entryId: entry.id }, async () => {
      try {
        const path = await save();
        if (path === null) {
          line("idle", text("analyzer.reportCancelled"));
        } else {
          const saved = translate(language, "analyzer.reportSaved", { path });
          line("done", saved);
          report(saved, "success");
        }
      } catch (failure) {
        line("failure", map_error_message(language, failure));
        const failed = text("analyzer.reportFailed");
        report(besideResult ? failure_with_reason(language, failed, failure) : failed, "danger");
      }
    });

  const exportHtml = (
    entry: AnalysisHistoryEntry,
    previous: AnalysisHistoryEntry | null,
    includeLocalPath = false,
    besideResult = false,
  ) => void exportReport(entry, () => export_html_report(entry, language, previous, { includeLocalPath }), besideResult);

  const exportJson = (entry: AnalysisHistoryEntry, includeLocalPath = false) =>
    void exportReport(entry, () => export_json_report(entry, language, { includeLocalPath }));

  const importReport = () =>
    reportGuard.run({ kind: "import" }, async () => {
      try {
        const chosen = await open_json_report(language);
        if (chosen === null) {
          line("idle", text("report.importCancelled"));
          return;
        }
        const entry = imported_report_entry(validate_imported_report(chosen.content));
        dispatch({ kind: "history", history: await import_analysis_history_entry(entry) });
        line("done", text("report.imported"));
        report(text("report.imported"), "success");
      } catch (failure) {
        const message = report_import_failure_message(language, failure);
        line("failure", message);
        report(message, "danger");
      }
    });

  // The panel's handlers stay the same functions and call the latest render's actions.
  const latestActions = useRef<HistoryActions | null>(null);
  latestActions.current = {
    onImportJson: () => void importReport(),
    onExportHtml: exportHtml,
    onExportJson: exportJson,
    onClear: () => void changeHistory("analyzer.historyClearConfirm", "analyzer.historyCleared", clear_analysis_history),
    onOpen: openEntry,
    onRepeat: (entry) => void repeatEntry(entry),
    onDelete: (entry) =>
      void changeHistory("analyzer.historyDeleteConfirm", "analyzer.historyDeleted", () => delete_analysis_history_entry(entry.id)),
  };
  const historyActions = useMemo<HistoryActions>(() => {
    const current = () => latestActions.current as HistoryActions;
    return {
      onImportJson: () => current().onImportJson(),
      onExportHtml: (entry, previous, includeLocalPath) => current().onExportHtml(entry, previous, includeLocalPath),
      onExportJson: (entry, includeLocalPath) => current().onExportJson(entry, includeLocalPath),
      onClear: () => current().onClear(),
      onOpen: (entry) => current().onOpen(entry),
      onRepeat: (entry) => current().onRepeat(entry),
      onDelete: (entry) => current().onDelete(entry),
    };
  }, []);

  return { historyActions, exportHtml };
}
