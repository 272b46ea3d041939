import { memo, useCallback, useEffect, useMemo, useReducer, useRef, useState } from "react";
import { AnalysisHistoryPanel } from "./history/AnalysisHistoryPanel";
import { BatchAnalysisPanel } from "./history/BatchAnalysisPanel";
import { translate, type TextKey } from "../i18n/translate";
import { useViewFocus, type UiTone } from "../shell/kit";
import { ToolMessage } from "../shell/ToolMessage";
import { status_line } from "../shell/statusLine";
import type { AnalyzerWorkspaceProps } from "../shell/screenProps";
import type { AnalysisHistoryEntry } from "../types/records";
import { FollowedAnalysisProgress } from "./AnalysisProgress";
import { AnalysisResults } from "./AnalysisResults";
import { analyzer_stage } from "./analyzerSession";
import { find_previous_entry } from "./assessment";
import { AudioIntake } from "./AudioIntake";
import { CheckIntro } from "./CheckIntro";
import { CheckNextActions } from "./CheckNextActions";
import { CheckSetup } from "./CheckSetup";
import { check_screen_reducer, initial_check_screen } from "./checkScreen";
import { RecentTracks } from "./RecentTracks";
import { useCheckHistory } from "./useCheckHistory";
import { useTrackCheck, type CheckSession } from "./useTrackCheck";

// The history list (up to the store's 100 entries, each with its dates and scores, and the comparison's two
// lists of them) is the largest part of the screen: it renders again only when what it shows changes, not
// with every change of the check beside it.
const HistoryPanel = memo(AnalysisHistoryPanel);

/** The Track Check screen: choose a file and a target, run the check, read and keep the result. */
export function AnalyzerWorkspace(props: AnalyzerWorkspaceProps) {
  const { dialogRequest, selectedAudioInfo, language, showTechnicalDetailsByDefault, recentRevision, sessionSnapshot } = props;
  const [state, dispatch] = useReducer(check_screen_reducer, null, () =>
    initial_check_screen(selectedAudioInfo, sessionSnapshot, status_line("idle", translate(language, "analyzer.ready"))),
  );
  const [session] = useState<CheckSession>(() => ({ job: null, pending: null, batchRunning: false }));
  const resultsPanel = useRef<HTMLElement>(null);
  // The props of the latest render: a check that ends after the user left still reaches the shell.
  const latest = useRef(props);
  latest.current = props;
  const report = useCallback((message: string, tone?: UiTone) => latest.current.onStatusChange(message, tone), []);
  const text = useCallback((key: TextKey) => translate(latest.current.language, key), []);
  const screen = { state, dispatch, session, latest, report, text };

  const { progress, runCheck, cancelCheck, chooseFile, changeTarget } = useTrackCheck(screen, { selectedAudioInfo, sessionSnapshot, language });
  const { historyActions, exportHtml } = useCheckHistory(screen, language);
  const { audioInfo, result, targetId, isAnalyzing, showResults, entry: currentHistoryEntry, history, reportTask } = state;

  // A saved result opened from the history, far below, is shown at the top of the screen: the page moves
  // to it and the focus goes with it, so neither the eye nor the keyboard stays at the history.
  useEffect(() => {
    const panel = resultsPanel.current;
    if (state.openedCount === 0 || !panel) return;
    panel.scrollIntoView({ block: "start" });
    panel.focus({ preventScroll: true });
  }, [state.openedCount]);

  const batchRunningChange = (running: boolean) => {
    session.batchRunning = running;
    dispatch({ kind: "batch-running", running });
  };
  const historyChange = useCallback((list: AnalysisHistoryEntry[]) => dispatch({ kind: "history", history: list }), []);

  const exportingEntryId = reportTask?.kind === "export" ? reportTask.entryId : null;
  const isImportingReport = reportTask?.kind === "import";
  const stage = analyzer_stage({ isAnalyzing, hasResult: result !== null, hasFile: audioInfo !== null });
  const isBusy = isAnalyzing || state.isBatchRunning;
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
            <ToolMessage line={state.status} />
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
          onHistoryChange={historyChange}
          onStatusChange={props.onStatusChange}
        />
        <HistoryPanel
          history={history}
          language={language}
          message={state.historyMessage}
          exportingEntryId={exportingEntryId}
          isImportingReport={isImportingReport}
          {...historyActions}
        />
      </section>
    </div>
  );
}
