// The Track Check screen's check of one file: its run and saving, its cancel, its progress events, and what
// the screen shows when the shell's selected file changes. It writes the screen's state (./checkScreen)
// through one dispatch that also moves the progress bar.

import { useCallback, useEffect, useState, type Dispatch, type RefObject } from "react";
import { analyze_audio_file, cancel_audio_analysis } from "../api/audio";
import { add_analysis_history_entry } from "../api/history";
import { is_cancellation_error, is_desktop_shell, listen_analysis_progress, map_error_message } from "../api/host";
import { translate, type TextKey } from "../i18n/translate";
import type { UiTone } from "../shell/kit";
import type { AnalyzerWorkspaceProps } from "../shell/screenProps";
import { rejection_kind, status_line } from "../shell/statusLine";
import { useHostEvent } from "../shell/useHostEvent";
import type { AnalysisHistoryEntry, AudioAnalysisResult, AudioFileInfo } from "../types/records";
import { analysis_job_id, reconcile_selection, type PendingHistoryAction } from "./analyzerSession";
import { assess_analysis, build_history_entry } from "./assessment";
import { cancel_until_stopped } from "./cancelCheck";
import { progress_after, selection_status, type CheckScreenEvent, type CheckScreenState } from "./checkScreen";
import { get_delivery_target } from "./deliveryTargets";
import { create_progress_feed, type ProgressFeed } from "./progressFeed";

/** What the screen's hooks share beyond its state: the running job and the history action that waits. */
export interface CheckSession {
  job: string | null;
  pending: PendingHistoryAction | null;
  /** Read at once by a click, before the batch's state has rendered. */
  batchRunning: boolean;
}

export interface CheckScreen {
  state: CheckScreenState;
  dispatch: Dispatch<CheckScreenEvent>;
  session: CheckSession;
  /** The props of the latest render: a check that ends after the user left still reaches the shell. */
  latest: RefObject<AnalyzerWorkspaceProps>;
  report: (message: string, tone?: UiTone) => void;
  text: (key: TextKey) => string;
}

export function useTrackCheck(
  screen: CheckScreen,
  { selectedAudioInfo, sessionSnapshot, language }: Pick<AnalyzerWorkspaceProps, "selectedAudioInfo" | "sessionSnapshot" | "language">,
) {
  const { state, dispatch: write, session, latest, report, text } = screen;
  // The bar's progress lives in a feed that renders the bar alone (./progressFeed).
  const [progress] = useState<ProgressFeed>(() => create_progress_feed(state.showResults ? 1 : 0));
  const dispatch = useCallback(
    (event: CheckScreenEvent) => {
      const shown = progress_after(event);
      if (shown !== null) progress.set(shown);
      write(event);
    },
    [write, progress],
  );

  const runCheck = useCallback(
    async (file: AudioFileInfo | null, target: string) => {
      const refuse = (key: TextKey) => {
        dispatch({ kind: "status", status: status_line("refusal", text(key)) });
        report(text(key), "warning");
      };
      if (session.batchRunning) return refuse("batch.analysisBusy");
      if (!file) return refuse("app.selectAudioFirst");
      const jobId = analysis_job_id(Date.now());
      session.job = jobId;
      latest.current.onSessionSnapshotChange(null);
      dispatch({ kind: "check-started", status: status_line("progress", text("analyzer.started")) });
      report(text("analyzer.started"), "info");
      try {
        const analysis = await analyze_audio_file<AudioAnalysisResult>(jobId, file.path);
        dispatch({ kind: "check-finished", result: analysis, status: status_line("done", text("analyzer.complete")) });
        report(text("analyzer.complete"), "success");
        const assessment = assess_analysis({ analysis, audioInfo: file, targetId: target });
        const entry = build_history_entry(file, analysis, assessment);
        const provisional: AnalysisHistoryEntry = { ...entry, id: jobId, createdAtMs: Date.now() };
        dispatch({ kind: "check-kept", entry: provisional });
        latest.current.onSessionSnapshotChange({ path: file.path, targetId: target, result: analysis, historyEntry: provisional });
        latest.current.onAnalysisComplete();
        if (is_desktop_shell()) {
          try {
            const saved = await add_analysis_history_entry(entry);
            const stored = saved[0] ?? provisional;
            dispatch({ kind: "check-kept", entry: stored, history: saved });
            latest.current.onSessionSnapshotChange({ path: file.path, targetId: target, result: analysis, historyEntry: stored });
            dispatch({ kind: "history-message", message: status_line("done", text("analyzer.historySaved")) });
          } catch {
            // The check itself succeeded: its result stays with the provisional entry, and the warning says
            // only what was not kept.
            dispatch({ kind: "history-message", message: status_line("attention", text("analyzer.historySaveFailed")) });
            report(text("analyzer.historySaveFailed"), "warning");
          }
        }
      } catch (failure) {
        dispatch({ kind: "status", status: status_line(rejection_kind(failure), map_error_message(latest.current.language, failure)) });
        if (is_cancellation_error(failure)) report(text("analyzer.cancelled"), "info");
        else report(text("analyzer.failed"), "danger");
      } finally {
        session.job = null;
        dispatch({ kind: "check-ended" });
      }
    },
    [dispatch, session, latest, report, text],
  );

  // The selected file, the kept snapshot and a pending history action decide what is shown.
  useEffect(() => {
    const outcome = reconcile_selection(selectedAudioInfo, sessionSnapshot, session.pending, (id) => get_delivery_target(id).id);
    if (outcome.kind === "open" || outcome.kind === "repeat") session.pending = null;
    const line = selection_status(outcome);
    dispatch({ kind: "selected", file: selectedAudioInfo, outcome, status: line && status_line(line.kind, text(line.key)) });
    if (outcome.kind === "open") {
      report(text("analyzer.historyOpened"), "success");
      latest.current.onSessionSnapshotChange(outcome.snapshot);
    } else if (outcome.kind === "repeat") {
      void runCheck(selectedAudioInfo, outcome.targetId);
    } else if (outcome.kind === "none") {
      latest.current.onSessionSnapshotChange(null);
    }
  }, [selectedAudioInfo, sessionSnapshot, language, runCheck, text, dispatch, report, session, latest]);

  // Progress of this screen's own job only.
  useHostEvent(
    listen_analysis_progress,
    (payload) => {
      // A long file sends thousands of events: the feed keeps whole percent and wakes only the bar.
      if (session.job === null || payload.jobId !== session.job) return;
      progress.set(payload.progress);
    },
    {
      enabled: is_desktop_shell(),
      onUnavailable: (failure) => {
        dispatch({ kind: "status", status: status_line("refusal", map_error_message(language, failure)) });
        report(translate(language, "analyzer.progressUnavailable"), "warning");
      },
    },
  );

  const chooseFile = (info: AudioFileInfo) => {
    latest.current.onAudioInfoChange(info);
    latest.current.onSessionSnapshotChange(null);
    dispatch({ kind: "file-chosen", info, status: status_line("idle", text("analyzer.readyAnalyze")) });
  };

  const changeTarget = (targetId: string) => {
    latest.current.onSessionSnapshotChange(null);
    dispatch({ kind: "target-changed", targetId, status: status_line("idle", text("analyzer.readyAnalyze")) });
  };

  const cancelCheck = async () => {
    const jobId = session.job;
    if (jobId === null) return;
    await cancel_until_stopped({
      cancel: () => cancel_audio_analysis(jobId),
      isCurrent: () => session.job === jobId,
      onCancelling: () => {
        dispatch({ kind: "status", status: status_line("progress", text("analyzer.cancelling")) });
        report(text("analyzer.cancelling"), "info");
      },
      wait: (ms) => new Promise((resolve) => window.setTimeout(resolve, ms)),
    });
  };

  return { progress, runCheck, cancelCheck, chooseFile, changeTarget };
}
