import { useCallback, useId, useRef, useState } from "react";
import { analyze_audio_file } from "../../api/audio";
import { add_analysis_history_entry } from "../../api/history";
import { is_desktop_shell, map_error_message } from "../../api/host";
import { inspect_audio_file } from "../../api/session";
import { TargetOptions } from "../TargetOptions";
import { assess_analysis, build_history_entry } from "../assessment";
import { translate, type TextKey, type TextValues } from "../../i18n/translate";
import { UiBareButton, UiName, UiProgressRow, useViewFocus } from "../../shell/kit";
import { ToolMessage } from "../../shell/ToolMessage";
import { status_line, status_tone, type StatusLineKind } from "../../shell/statusLine";
import type { StatusReporter } from "../../shell/screenProps";
import type { AnalysisHistoryEntry, AppLanguage, AudioAnalysisResult, FolderScanResult, ScannedAudioFile } from "../../types/records";
import { useFollowedProgress } from "../AnalysisProgress";
import { create_progress_feed, type ProgressFeed } from "../progressFeed";
import { BatchFileRowView } from "./BatchFileRow";

import { useFolderRun } from "./useFolderRun";
import {
  batch_end_line,
  batch_job_id,
  overall_progress,
  rows_from_scan,
  settled_row_patch,
  summarize_batch_files,
  update_row,
  with_row_progress,
  type BatchFileOutcome,
  type BatchFileRow,
  type BatchFileSummary,
} from "./batchRows";
import { dialog_title } from "../../i18n/texts/saveDialogs";

/** The whole batch's bar: the settled rows as they stand and the running file as its feed has it. */
function OverallProgress({ label, rows, feed }: { label: string; rows: BatchFileRow[]; feed: ProgressFeed }) {
  const running = useFollowedProgress(feed);
  const path = rows.find((row) => row.status === "running")?.file.path;
  const value = overall_progress(path === undefined ? rows : with_row_progress(rows, path, running));
  return <UiProgressRow label={label} value={value} />;
}

export interface BatchAnalysisPanelProps {
  language: AppLanguage;
  /** The screen's own check runs. */
  disabled: boolean;
  onRunningChange: (running: boolean) => void;
  onHistoryChange: (history: AnalysisHistoryEntry[]) => void;
  onStatusChange: StatusReporter;
}

/** Batch Check: the supported files of one folder, checked one at a time against one target. */
export function BatchAnalysisPanel({ language, disabled, onRunningChange, onHistoryChange, onStatusChange }: BatchAnalysisPanelProps) {
  const [open, setOpen] = useState(false);
  const [scan, setScan] = useState<FolderScanResult | null>(null);
  const [rows, setRows] = useState<BatchFileRow[]>([]);
  const [targetId, setTargetId] = useState("streaming");
  const [reading, setReading] = useState(false);
  const [running, setRunning] = useState(false);
  // Start and Cancel take each other's place: the one that shows takes the focus the other held.
  const actionsRef = useRef<HTMLDivElement>(null);
  useViewFocus(actionsRef, running, "button");
  const [message, setMessage] = useState(() => status_line("idle", translate(language, "batch.ready")));
  const [summary, setSummary] = useState<BatchFileSummary | null>(null);
  // The running file's progress: its events render that file's bar and the whole batch's bar alone.
  const [jobProgress] = useState(() => create_progress_feed(0));
  const selectId = useId();

  const latest = useRef({ language, disabled, onRunningChange, onHistoryChange, onStatusChange });
  latest.current = { language, disabled, onRunningChange, onHistoryChange, onStatusChange };
  const text = useCallback((key: TextKey, values?: TextValues) => translate(latest.current.language, key, values), []);
  const say = useCallback(
    (key: TextKey, kind: StatusLineKind, values?: TextValues) => {
      setMessage(status_line(kind, text(key, values)));
      latest.current.onStatusChange(text(key, values), status_tone(kind));
    },
    [text],
  );

  // Progress rows follow only the running job, while the panel is open; leaving the screen stops a running batch.
  const folderRun = useFolderRun({
    enabled: open && is_desktop_shell(),
    onProgress: (_job, progress) => jobProgress.set(progress),
    onProgressUnavailable: () => setMessage(status_line("refusal", translate(language, "batch.progressUnavailable"))),
  });

  const chooseFolder = async () => {
    if (running) return;
    const picked = await folderRun.pickFolder(dialog_title(language, "batchFolder"), () => {
      setReading(true);
      setSummary(null);
      setMessage(status_line("progress", text("batch.readingFolder")));
    });
    setReading(false);
    if (picked.kind === "failed") {
      setMessage(status_line("failure", map_error_message(language, picked.failure)));
      onStatusChange(text("batch.folderFailed"), "danger");
    } else if (picked.kind === "dismissed") {
      setMessage(status_line("idle", text("batch.selectionCancelled")));
    } else {
      const found = picked.scan;
      setScan(found);
      setRows(rows_from_scan(found.files));
      if (found.files.length === 0) say("batch.noSupportedFiles", "idle");
      else say("batch.folderReady", "done", { count: found.files.length });
    }
  };

  const start = async () => {
    if (latest.current.disabled || folderRun.isRunning()) {
      say("batch.analysisBusy", "refusal");
      return;
    }
    const work: ScannedAudioFile[] = rows.filter((row) => row.included).map((row) => row.file);
    if (work.length === 0) {
      say(scan ? "batch.selectAtLeastOne" : "batch.selectFolderFirst", "refusal");
      return;
    }
    const run = folderRun.begin();
    if (run === null) return;
    const target = targetId;
    setSummary(null);
    setRows((list) => list.map((row) => (row.included ? { ...row, status: "pending", progress: 0, error: "" } : row)));
    setRunning(true);
    latest.current.onRunningChange(true);
    say("batch.started", "progress");
    try {
      const results = await run.stage(
        work,
        async (file, index): Promise<BatchFileOutcome> => {
          const info = await inspect_audio_file(file.path);
          run.throw_if_cancelled();
          const jobId = batch_job_id(run.key, index);
          return run.with_job({ jobId, path: file.path, index, total: work.length }, async () => {
            const analysis = await analyze_audio_file<AudioAnalysisResult>(jobId, file.path);
            run.throw_if_cancelled();
            const assessment = assess_analysis({ analysis, audioInfo: info, targetId: target });
            // The file is checked by now: a history entry that cannot be kept leaves it checked, not failed.
            let history: AnalysisHistoryEntry[];
            try {
              history = await add_analysis_history_entry(build_history_entry(info, analysis, assessment));
            } catch (saveFailure) {
              return { saved: false, saveFailure };
            }
            latest.current.onHistoryChange(history);
            return { saved: true, entryId: history[0]?.id ?? jobId };
          });
        },
        {
          onItemStart: (file) => {
            jobProgress.set(0);
            setRows((list) => update_row(list, file.path, { status: "running", progress: 0, error: "" }));
          },
          onItemSettled: (result) =>
            setRows((list) =>
              update_row(
                list,
                result.item.path,
                settled_row_patch(result, (failure) => map_error_message(latest.current.language, failure)),
              ),
            ),
        },
      );
      const counts = summarize_batch_files(results);
      setSummary(counts);
      const end = batch_end_line(counts);
      say(end.key, end.kind);
    } catch (failure) {
      setMessage(status_line("failure", map_error_message(latest.current.language, failure)));
      latest.current.onStatusChange(text("batch.failed"), "danger");
    } finally {
      folderRun.end(run);
      setRunning(false);
      latest.current.onRunningChange(false);
    }
  };

  const cancel = () => {
    folderRun.cancel();
    say("batch.cancelling", "progress");
  };

  const includedCount = rows.filter((row) => row.included).length;
  const everyIncluded = rows.length > 0 && includedCount === rows.length;

  return (
    <details
      className="batch-analysis"
      onToggle={(event) => {
        const isOpen = (event.currentTarget as HTMLDetailsElement).open;
        setOpen(isOpen);
        if (!isOpen && folderRun.isRunning()) folderRun.cancel();
      }}
    >
      <summary>
        <span className="batch-analysis-title">
          <strong>{text("batch.title")}</strong>
          <span>{text("batch.subtitle")}</span>
        </span>
        <span className="batch-analysis-count">
          {scan ? text("batch.selectedCount", { count: includedCount }) : text("batch.optional")}
        </span>
      </summary>
      <div className="batch-toolbar">
        <div className="batch-target-select">
          <label htmlFor={selectId}>{text("analyzer.targetLabel")}</label>
          <select id={selectId} value={targetId} disabled={running} onChange={(event) => setTargetId(event.target.value)}>
            <TargetOptions language={language} />
          </select>
        </div>
        <UiBareButton type="button" className="secondary-button" disabled={reading || running} onClick={() => void chooseFolder()}>
          {scan ? text("batch.chooseAnotherFolder") : text("batch.chooseFolder")}
        </UiBareButton>
      </div>
      {scan ? (
        <div className="batch-folder-summary">
          <strong className="batch-folder-path" title={scan.folderPath}>
            <UiName>{scan.folderPath}</UiName>
          </strong>
          <span>{text("batch.scanSummary", { supported: scan.files.length, unsupported: scan.unsupportedCount })}</span>
          <span>{text("batch.nonRecursive")}</span>
          {scan.skippedCount > 0 ? <span>{text("batch.skippedUnreadable", { count: scan.skippedCount })}</span> : null}
          {scan.truncated ? <span className="batch-warning">{text("batch.truncated", { count: scan.supportedCount })}</span> : null}
        </div>
      ) : null}
      {rows.length > 0 ? (
        <>
          <div className="batch-selection-bar">
            <span>{text("batch.selectedCount", { count: includedCount })}</span>
            <span>{text("batch.queueMode")}</span>
            <UiBareButton
              type="button"
              className="text-button"
              disabled={running}
              onClick={() => setRows((list) => list.map((row) => ({ ...row, included: !everyIncluded })))}
            >
              {everyIncluded ? text("batch.excludeAll") : text("batch.includeAll")}
            </UiBareButton>
          </div>
          <ul className="batch-file-list" aria-label={text("batch.fileListAria")}>
            {rows.map((row) => (
              <BatchFileRowView
                key={row.file.path}
                row={row}
                language={language}
                running={running}
                liveProgress={row.status === "running" ? jobProgress : null}
                onIncludedChange={(path, included) => setRows((list) => update_row(list, path, { included }))}
              />
            ))}
          </ul>
        </>
      ) : null}
      {running || summary ? (
        <div className="batch-overall-progress">
          <OverallProgress label={text("batch.progressAria")} rows={rows} feed={jobProgress} />
          {summary ? (
            <p className="batch-summary">
              {text("batch.summary", { success: summary.success, error: summary.error, cancelled: summary.cancelled })}
            </p>
          ) : null}
          {summary && summary.unsaved > 0 ? (
            <p className="batch-summary batch-warning">{text("batch.summaryUnsaved", { count: summary.unsaved })}</p>
          ) : null}
        </div>
      ) : null}
      <div ref={actionsRef} className="batch-actions">
        <ToolMessage line={message} />
        {running ? (
          <button type="button" className="secondary-button" onClick={cancel}>
            {text("batch.cancel")}
          </button>
        ) : (
          <UiBareButton type="button" className="primary-button" disabled={disabled || includedCount === 0} onClick={() => void start()}>
            {text("batch.start")}
          </UiBareButton>
        )}
      </div>
    </details>
  );
}
