import { memo, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { analyze_audio_file, cancel_audio_analysis } from "../api/audio";
import {
  add_analysis_history_entry,
  clear_analysis_history,
  delete_analysis_history_entry,
  import_analysis_history_entry,
  load_analysis_history,
} from "../api/history";
import { is_cancellation_error, is_desktop_shell, listen_analysis_progress, map_error_message } from "../api/host";
import { inspect_audio_file } from "../api/session";
import { AnalysisHistoryPanel, type AnalysisHistoryPanelProps } from "./history/AnalysisHistoryPanel";
import { BatchAnalysisPanel } from "./history/BatchAnalysisPanel";
import { export_html_report, export_json_report, open_json_report, report_import_failure_message } from "./history/reportFiles";
import { imported_report_entry, validate_imported_report } from "./history/reportValidation";
import { translate, type TextKey } from "../i18n/translate";
import { useViewFocus, type UiTone } from "../shell/kit";
import { ToolMessage } from "../shell/ToolMessage";
import { EMPTY_STATUS_LINE, rejection_kind, status_line, type StatusLine } from "../shell/statusLine";
import { answer_scope } from "../shell/lateAnswers";
import { OneAtATime } from "../shell/oneAtATime";
import { failure_with_reason } from "../shell/storeSaves";
import type { AnalyzerWorkspaceProps } from "../shell/screenProps";
import { useHostEvent } from "../shell/useHostEvent";
import type { AnalysisHistoryEntry, AudioAnalysisResult, AudioFileInfo } from "../types/records";
import { FollowedAnalysisProgress } from "./AnalysisProgress";
import { AnalysisResults } from "./AnalysisResults";
import {
  analysis_job_id,
  analyzer_stage,
  reconcile_selection,
  snapshot_for_file,
  type PendingHistoryAction,
} from "./analyzerSession";
import { assess_analysis, build_history_entry, find_previous_entry, history_entry_file_info } from "./assessment";
import { cancel_until_stopped } from "./cancelCheck";
import { get_delivery_target } from "./deliveryTargets";
import { AudioIntake } from "./AudioIntake";
import { CheckIntro } from "./CheckIntro";
import { CheckNextActions } from "./CheckNextActions";
import { CheckSetup } from "./CheckSetup";
import { create_progress_feed } from "./progressFeed";
import { RecentTracks } from "./RecentTracks";

const DEFAULT_TARGET = "streaming";

// The history list (up to the store's 100 entries, each with its dates and scores, and the comparison's two
// lists of them) is the largest part of the screen: it renders again only when what it shows changes, not
// with every change of the check beside it.
const HistoryPanel = memo(AnalysisHistoryPanel);

type HistoryActions = Pick<
  AnalysisHistoryPanelProps,
  "onImportJson" | "onExportHtml" | "onExportJson" | "onClear" | "onOpen" | "onRepeat" | "onDelete"
>;

/** The report task that runs: a saved check's export, or the import of a backup. */
type ReportTask = { kind: "export"; entryId: string } | { kind: "import" };

/** The Track Check screen: choose a file and a target, run the check, read and keep the result. */
export function AnalyzerWorkspace(props: AnalyzerWorkspaceProps) {
  const { dialogRequest, selectedAudioInfo, language, showTechnicalDetailsByDefault, recentRevision, sessionSnapshot } = props;
  const initial = snapshot_for_file(sessionSnapshot, selectedAudioInfo);

  const [audioInfo, setAudioInfo] = useState<AudioFileInfo | null>(selectedAudioInfo);
  const [result, setResult] = useState<AudioAnalysisResult | null>(initial?.result ?? null);
  const [targetId, setTargetId] = useState(initial?.targetId ?? DEFAULT_TARGET);
  // The bar's progress lives in a feed that renders the bar alone (./progressFeed).
  const [progress] = useState(() => create_progress_feed(initial ? 1 : 0));
  const [isAnalyzing, setIsAnalyzing] = useState(false);
  const [isBatchRunning, setIsBatchRunning] = useState(false);
  const [showResults, setShowResults] = useState(initial !== null);
  const [statusMessage, setStatusMessage] = useState(() => status_line("idle", translate(language, "analyzer.ready")));
  const [history, setHistory] = useState<AnalysisHistoryEntry[]>([]);
  const [currentHistoryEntry, setCurrentHistoryEntry] = useState<AnalysisHistoryEntry | null>(initial?.historyEntry ?? null);
  const [historyMessage, setHistoryMessage] = useState<StatusLine>(EMPTY_STATUS_LINE);
  const [exportingEntryId, setExportingEntryId] = useState<string | null>(null);
  const [isImportingReport, setIsImportingReport] = useState(false);
  // Counts the saved results opened from the history; each one is brought into view once it is shown.
  const [openedCount, setOpenedCount] = useState(0);
  const resultsPanel = useRef<HTMLElement>(null);

  const currentJob = useRef<string | null>(null);
  const pendingAction = useRef<PendingHistoryAction | null>(null);
  const batchRunning = useRef(false);
  // The props of the latest render: a check that ends after the user left still reaches the shell.
  const latest = useRef(props);
  latest.current = props;

  const report = useCallback((message: string, tone?: UiTone) => latest.current.onStatusChange(message, tone), []);
  const text = useCallback((key: TextKey) => translate(latest.current.language, key), []);

  const runCheck = useCallback(
    async (file: AudioFileInfo | null, target: string) => {
      if (batchRunning.current) {
        setStatusMessage(status_line("refusal", text("batch.analysisBusy")));
        report(text("batch.analysisBusy"), "warning");
        return;
      }
      if (!file) {
        setStatusMessage(status_line("refusal", text("app.selectAudioFirst")));
        report(text("app.selectAudioFirst"), "warning");
        return;
      }
      const jobId = analysis_job_id(Date.now());
      currentJob.current = jobId;
      latest.current.onSessionSnapshotChange(null);
      setResult(null);
      progress.set(0);
      setIsAnalyzing(true);
      setShowResults(true);
      setStatusMessage(status_line("progress", text("analyzer.started")));
      report(text("analyzer.started"), "info");
      try {
        const analysis = await analyze_audio_file<AudioAnalysisResult>(jobId, file.path);
        setResult(analysis);
        progress.set(1);
        setStatusMessage(status_line("done", text("analyzer.complete")));
        report(text("analyzer.complete"), "success");
        const assessment = assess_analysis({ analysis, audioInfo: file, targetId: target });
        const entry = build_history_entry(file, analysis, assessment);
        const provisional: AnalysisHistoryEntry = { ...entry, id: jobId, createdAtMs: Date.now() };
        setCurrentHistoryEntry(provisional);
        latest.current.onSessionSnapshotChange({ path: file.path, targetId: target, result: analysis, historyEntry: provisional });
        latest.current.onAnalysisComplete();
        if (is_desktop_shell()) {
          try {
            const saved = await add_analysis_history_entry(entry);
            const stored = saved[0] ?? provisional;
            setHistory(saved);
            setCurrentHistoryEntry(stored);
            latest.current.onSessionSnapshotChange({ path: file.path, targetId: target, result: analysis, historyEntry: stored });
            setHistoryMessage(status_line("done", text("analyzer.historySaved")));
          } catch {
            // The check itself succeeded: its result stays with the provisional entry, and the warning says
            // only what was not kept.
            setHistoryMessage(status_line("attention", text("analyzer.historySaveFailed")));
            report(text("analyzer.historySaveFailed"), "warning");
          }
        }
      } catch (failure) {
        setStatusMessage(status_line(rejection_kind(failure), map_error_message(latest.current.language, failure)));
        if (is_cancellation_error(failure)) report(text("analyzer.cancelled"), "info");
        else report(text("analyzer.failed"), "danger");
      } finally {
        currentJob.current = null;
        setIsAnalyzing(false);
      }
    },
    [report, text, progress],
  );

  // The selected file, the kept snapshot and a pending history action decide what is shown.
  useEffect(() => {
    const outcome = reconcile_selection(selectedAudioInfo, sessionSnapshot, pendingAction.current, (id) => get_delivery_target(id).id);
    setAudioInfo(selectedAudioInfo);
    switch (outcome.kind) {
      case "open":
        pendingAction.current = null;
        setTargetId(outcome.targetId);
        progress.set(1);
        setResult(outcome.result);
        setShowResults(true);
        setCurrentHistoryEntry(outcome.entry);
        setStatusMessage(status_line("done", text("analyzer.historyOpened")));
        report(text("analyzer.historyOpened"), "success");
        setOpenedCount((count) => count + 1);
        latest.current.onSessionSnapshotChange(outcome.snapshot);
        break;
      case "repeat":
        pendingAction.current = null;
        setTargetId(outcome.targetId);
        progress.set(0);
        void runCheck(selectedAudioInfo, outcome.targetId);
        break;
      case "snapshot":
        setResult(outcome.snapshot.result);
        setTargetId(outcome.snapshot.targetId);
        setCurrentHistoryEntry(outcome.snapshot.historyEntry);
        progress.set(1);
        setShowResults(true);
        setStatusMessage(status_line("done", text("analyzer.complete")));
        break;
      case "none":
        setResult(null);
        progress.set(0);
        setShowResults(false);
        setCurrentHistoryEntry(null);
        latest.current.onSessionSnapshotChange(null);
        setStatusMessage(status_line("idle", text(outcome.hasFile ? "analyzer.readySelected" : "analyzer.ready")));
        break;
    }
  }, [selectedAudioInfo, sessionSnapshot, language, runCheck, text, progress, report]);

  // Progress of this screen's own job only.
  useHostEvent(
    listen_analysis_progress,
    (payload) => {
      // A long file sends thousands of events: the feed keeps whole percent and wakes only the bar.
      if (currentJob.current === null || payload.jobId !== currentJob.current) return;
      progress.set(payload.progress);
    },
    {
      enabled: is_desktop_shell(),
      onUnavailable: (failure) => {
        setStatusMessage(status_line("refusal", map_error_message(language, failure)));
        report(translate(language, "analyzer.progressUnavailable"), "warning");
      },
    },
  );

  useEffect(() => {
    if (!is_desktop_shell()) return undefined;
    const answers = answer_scope();
    answers.follow(load_analysis_history(), setHistory, () =>
      setHistoryMessage(status_line("failure", translate(language, "analyzer.historyFailed"))),
    );
    return answers.drop;
  }, [language]);

  const chooseFile = (info: AudioFileInfo) => {
    setAudioInfo(info);
    latest.current.onAudioInfoChange(info);
    latest.current.onSessionSnapshotChange(null);
    setResult(null);
    progress.set(0);
    setShowResults(false);
    setStatusMessage(status_line("idle", text("analyzer.readyAnalyze")));
  };

  const changeTarget = (id: string) => {
    setTargetId(id);
    setResult(null);
    setCurrentHistoryEntry(null);
    latest.current.onSessionSnapshotChange(null);
    progress.set(0);
    setShowResults(false);
    setStatusMessage(status_line("idle", text("analyzer.readyAnalyze")));
  };

  const cancelCheck = async () => {
    const jobId = currentJob.current;
    if (jobId === null) return;
    await cancel_until_stopped({
      cancel: () => cancel_audio_analysis(jobId),
      isCurrent: () => currentJob.current === jobId,
      onCancelling: () => {
        setStatusMessage(status_line("progress", text("analyzer.cancelling")));
        report(text("analyzer.cancelling"), "info");
      },
      wait: (ms) => new Promise((resolve) => window.setTimeout(resolve, ms)),
    });
  };

  // A saved result opened from the history, far below, is shown at the top of the screen: the page moves
  // to it and the focus goes with it, so neither the eye nor the keyboard stays at the history.
  useEffect(() => {
    const panel = resultsPanel.current;
    if (openedCount === 0 || !panel) return;
    panel.scrollIntoView({ block: "start" });
    panel.focus({ preventScroll: true });
  }, [openedCount]);

  const batchRunningChange = (running: boolean) => {
    batchRunning.current = running;
    setIsBatchRunning(running);
  };

  const openEntry = (entry: AnalysisHistoryEntry) => {
    pendingAction.current = { entry, mode: "open" };
    latest.current.onAudioInfoChange(history_entry_file_info(entry));
  };

  const repeatEntry = async (entry: AnalysisHistoryEntry) => {
    if (batchRunning.current) {
      setHistoryMessage(status_line("refusal", text("batch.analysisBusy")));
      report(text("batch.analysisBusy"), "warning");
      return;
    }
    try {
      const info = await inspect_audio_file(entry.path);
      pendingAction.current = { entry, mode: "repeat" };
      latest.current.onAudioInfoChange(info);
    } catch (failure) {
      setHistoryMessage(status_line("failure", map_error_message(language, failure)));
      report(text("analyzer.historyRepeatFailed"), "danger");
    }
  };

  const changeHistory = async (confirmKey: TextKey, doneKey: TextKey, command: () => Promise<AnalysisHistoryEntry[]>) => {
    if (!window.confirm(text(confirmKey))) return;
    try {
      setHistory(await command());
      setHistoryMessage(status_line("done", text(doneKey)));
      report(text(doneKey), "success");
    } catch (failure) {
      setHistoryMessage(status_line("failure", map_error_message(language, failure)));
      report(text("analyzer.historyFailed"), "danger");
    }
  };

  // One report at a time: the menus and Import are disabled meanwhile, and the guard covers a double click.
  const [reportGuard] = useState(
    () =>
      new OneAtATime<ReportTask>((task) => {
        setExportingEntryId(task?.kind === "export" ? task.entryId : null);
        setIsImportingReport(task?.kind === "import");
      }),
  );

  // `besideResult`: started from the result's own actions, far from the history's line, so the
  // notification names the reason as well.
  const exportReport = (entry: AnalysisHistoryEntry, save: () => Promise<string | null>, besideResult = false) =>
    reportGuard.run({ kind: "export", entryId: entry.id }, async () => {
      try {
        const path = await save();
        if (path === null) {
          setHistoryMessage(status_line("idle", text("analyzer.reportCancelled")));
        } else {
          const saved = translate(language, "analyzer.reportSaved", { path });
          setHistoryMessage(status_line("done", saved));
          report(saved, "success");
        }
      } catch (failure) {
        setHistoryMessage(status_line("failure", map_error_message(language, failure)));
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
          setHistoryMessage(status_line("idle", text("report.importCancelled")));
          return;
        }
        const entry = imported_report_entry(validate_imported_report(chosen.content));
        setHistory(await import_analysis_history_entry(entry));
        setHistoryMessage(status_line("done", text("report.imported")));
        report(text("report.imported"), "success");
      } catch (failure) {
        const message = report_import_failure_message(language, failure);
        setHistoryMessage(status_line("failure", message));
        report(message, "danger");
      }
    });

  // The panel's handlers stay the same functions and call the latest render's actions.
  const latestHistoryActions = useRef<HistoryActions | null>(null);
  latestHistoryActions.current = {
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
    const current = () => latestHistoryActions.current as HistoryActions;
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

  const stage = analyzer_stage({ isAnalyzing, hasResult: result !== null, hasFile: audioInfo !== null });
  const isBusy = isAnalyzing || isBatchRunning;
  // The results take the place of the setup: the focus that Check Track held goes to their heading.
  useViewFocus(resultsPanel, stage);
  const previousEntry = useMemo(
    () => (currentHistoryEntry ? find_previous_entry(history, currentHistoryEntry) : null),
    [history, currentHistoryEntry],
  );

  return (
    <div className="analyzer-panel check-panel" data-stage={stage}>
      {stage === "empty" ? <CheckIntro language={language} /> : null}
      <AudioIntake
        title={translate(language, "audioIntake.analyzerTitle")}
        dialogRequest={dialogRequest}
        language={language}
        selectedAudioInfo={selectedAudioInfo}
        compact={audioInfo !== null}
        tourAnchor="check-file"
        onStatusChange={props.onStatusChange}
        onAudioInfoChange={chooseFile}
      />
      {stage === "empty" ? (
        <RecentTracks
          language={language}
          revision={recentRevision}
          onAudioInfoChange={props.onAudioInfoChange}
          onStatusChange={props.onStatusChange}
        />
      ) : null}
      {stage === "ready" || stage === "analyzing" ? (
        <CheckSetup
          language={language}
          targetId={targetId}
          isAnalyzing={isAnalyzing}
          isBusy={isBusy}
          onTargetChange={changeTarget}
          onAnalyze={() => void runCheck(audioInfo, targetId)}
          onCancel={() => void cancelCheck()}
        />
      ) : null}
      {showResults ? (
        <section
          className="analysis-panel check-results-panel"
          aria-label={translate(language, "analyzer.title")}
          ref={resultsPanel}
          tabIndex={-1}
        >
          {isAnalyzing ? <FollowedAnalysisProgress language={language} feed={progress} /> : null}
          {result ? (
            <AnalysisResults
              result={result}
              audioInfo={audioInfo}
              targetId={targetId}
              language={language}
              showTechnicalDetailsByDefault={showTechnicalDetailsByDefault}
              currentHistoryEntry={currentHistoryEntry}
              previousHistoryEntry={previousEntry}
              nextActions={
                <CheckNextActions
                  language={language}
                  hasAudio={audioInfo !== null}
                  hasSavedEntry={currentHistoryEntry !== null}
                  isBusy={isBusy}
                  isExporting={currentHistoryEntry !== null && exportingEntryId === currentHistoryEntry.id}
                  isExportDisabled={exportingEntryId !== null || isImportingReport}
                  onExport={() => {
                    if (currentHistoryEntry) exportHtml(currentHistoryEntry, previousEntry, false, true);
                  }}
                  onCompare={props.onOpenInReference}
                  onCheckAgain={() => void runCheck(audioInfo, targetId)}
                  onAddToProject={() => {
                    if (currentHistoryEntry) props.onOpenProjects(currentHistoryEntry);
                  }}
                />
              }
            />
          ) : (
            <ToolMessage line={statusMessage} />
          )}
        </section>
      ) : null}
      <section className="analyzer-secondary-tools" aria-label={translate(language, "analyzer.secondaryTitle")}>
        <header className="tool-header">
          <h2>{translate(language, "analyzer.secondaryTitle")}</h2>
          <p>{translate(language, "analyzer.secondaryHint")}</p>
        </header>
        <BatchAnalysisPanel
          language={language}
          disabled={isAnalyzing}
          onRunningChange={batchRunningChange}
          onHistoryChange={setHistory}
          onStatusChange={props.onStatusChange}
        />
        <HistoryPanel
          history={history}
          language={language}
          message={historyMessage}
          exportingEntryId={exportingEntryId}
          isImportingReport={isImportingReport}
          {...historyActions}
        />
      </section>
    </div>
  );
}
