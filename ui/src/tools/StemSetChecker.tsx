import { useCallback, useId, useRef, useState } from "react";
import { analyze_audio_file } from "../api/audio";
import { is_desktop_shell, map_error_message } from "../api/host";
import { inspect_audio_file } from "../api/session";
import { FollowedProgressRow, create_progress_feed, useFolderRun } from "../check";
import { format_localized_number } from "../i18n/format";
import { translate, type TextKey, type TextValues } from "../i18n/translate";
import { UiBareButton, UiName, useViewFocus } from "../shell/kit";
import { ToolMessage } from "../shell/ToolMessage";
import { status_line, status_tone, type StatusLineKind } from "../shell/statusLine";
import type { StatusReporter } from "../shell/screenProps";
import type { AppLanguage, AudioAnalysisResult, AudioFileInfo, FolderScanResult, ScannedAudioFile } from "../types/records";
import { StemTableRow, stem_issue_text } from "./StemTableRow";
import {
  STEM_FILE_LIMIT,
  STEM_TOTAL_DURATION_LIMIT_SECONDS,
  baseline_after_analysis,
  compare_stem_to_baseline,
  extract_stem_boundaries,
  merge_stem_analysis,
  pending_stem_record,
  plan_stem_analysis,
  records_from_inspection,
  stem_analysis_progress,
  stem_inspection_progress,
  stem_job_id,
  stem_set_findings,
  summarize_stem_set,
  update_stem_record,
  type StemAnalysisResult,
  type StemBoundaries,
  type StemFileRecord,
  type StemFinding,
  type StemInspectionResult,
  type StemSetSummary,
} from "./stemSet";
import { dialog_title } from "../i18n/texts/saveDialogs";

export interface StemSetCheckerProps {
  language: AppLanguage;
  disabled?: boolean;
  onStatusChange: StatusReporter;
}

/** Why one stem is named in the summary: its error, its issues joined, or that its check was cancelled. */
function finding_reason(language: AppLanguage, finding: StemFinding): string {
  if (finding.error !== "") return finding.error;
  if (finding.issues.length > 0) return finding.issues.map((issue) => stem_issue_text(language, issue)).join(" · ");
  return translate(language, "stem.status.cancelled");
}

export function StemSetSummaryView({
  language,
  summary,
  findings,
}: {
  language: AppLanguage;
  summary: StemSetSummary;
  findings: readonly StemFinding[];
}) {
  return (
    <div className="stem-result-summary tool-result-enter" data-status={summary.status} role="status">
      <strong>{translate(language, `stem.summary.${summary.status}` as TextKey)}</strong>
      <span>
        {translate(language, "stem.summaryLine", {
          checked: summary.checked,
          differences: summary.differences,
          boundaries: summary.boundaryWarnings,
          unavailable: summary.unavailable,
        })}
      </span>
      {findings.length > 0 ? (
        <ul className="stem-summary-findings">
          {findings.map((finding) => (
            <li key={finding.path} data-severity={finding.issues.some((issue) => issue.severity === "warning") || finding.error !== "" ? "warning" : "info"}>
              <UiName>{finding.fileName}</UiName>: {finding_reason(language, finding)}
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}

/** Checks one folder of stems against a baseline: header facts first, then start and end of each file. */
export function StemSetChecker({ language, disabled = false, onStatusChange }: StemSetCheckerProps) {
  const [scan, setScan] = useState<FolderScanResult | null>(null);
  const [selected, setSelected] = useState<ScannedAudioFile[]>([]);
  const [records, setRecords] = useState<StemFileRecord[]>([]);
  const [baselinePath, setBaselinePath] = useState("");
  const [reading, setReading] = useState(false);
  const [running, setRunning] = useState(false);
  // Start and Cancel take each other's place: the one that shows takes the focus the other held.
  const actionsRef = useRef<HTMLDivElement>(null);
  useViewFocus(actionsRef, running, "button");
  const [complete, setComplete] = useState(false);
  const [progress, setProgress] = useState(0);
  // Progress events reach the bars through feeds and render only them, at most once a frame: `overall`
  // for the whole check's bar, `fileProgress` for the bar of the file being analysed.
  const [overall] = useState(() => create_progress_feed(0));
  const [fileProgress] = useState(() => create_progress_feed(0));
  const showProgress = useCallback(
    (value: number) => {
      setProgress(value);
      overall.set(value);
    },
    [overall],
  );
  const [message, setMessage] = useState(() => status_line("idle", translate(language, "stem.ready")));
  const baselineId = useId();

  const latest = useRef({ language, disabled, onStatusChange, baselinePath });
  latest.current = { language, disabled, onStatusChange, baselinePath };
  const text = useCallback((key: TextKey, values?: TextValues) => translate(latest.current.language, key, values), []);
  const say = useCallback(
    (key: TextKey, kind: StatusLineKind, values?: TextValues) => {
      const value = text(key, values);
      setMessage(status_line(kind, value));
      latest.current.onStatusChange(value, status_tone(kind));
    },
    [text],
  );

  // Progress of the running analysis job only; closing the panel stops a running check, quietly.
  const folderRun = useFolderRun({
    enabled: is_desktop_shell(),
    onProgress: (job, progress) => {
      fileProgress.set(progress);
      overall.set(Math.min(1, 0.2 + ((job.index + progress) / job.total) * 0.8));
    },
    onProgressUnavailable: () => setMessage(status_line("refusal", translate(latest.current.language, "stem.progressUnavailable"))),
  });

  const chooseFolder = async () => {
    if (folderRun.isRunning() || reading) return;
    const picked = await folderRun.pickFolder(dialog_title(language, "stemFolder"), () => {
      setReading(true);
      setComplete(false);
      showProgress(0);
      setMessage(status_line("progress", text("stem.readingFolder")));
    });
    setReading(false);
    if (picked.kind === "failed") {
      setMessage(status_line("failure", map_error_message(language, picked.failure)));
      onStatusChange(text("stem.folderFailed"), "danger");
    } else if (picked.kind === "dismissed") {
      setMessage(status_line("idle", text("stem.selectionCancelled")));
    } else {
      const found = picked.scan;
      const files = found.files.slice(0, STEM_FILE_LIMIT);
      setScan(found);
      setSelected(files);
      setRecords(files.map((file) => pending_stem_record(file.path, file.fileName)));
      setBaselinePath(files[0]?.path ?? "");
      if (files.length === 0) say("stem.noFiles", "idle");
      else say("stem.folderReady", "done", { count: files.length });
    }
  };

  const start = async () => {
    if (latest.current.disabled || folderRun.isRunning()) {
      say("stem.analysisBusy", "refusal");
      return;
    }
    if (selected.length < 2) {
      say(scan ? "stem.atLeastTwo" : "stem.chooseFolderFirst", "refusal");
      return;
    }
    const run = folderRun.begin();
    if (run === null) return;
    const files = selected;
    setRecords(files.map((file) => pending_stem_record(file.path, file.fileName)));
    setComplete(false);
    setRunning(true);
    showProgress(0);
    say("stem.started", "progress");
    try {
      let settled = 0;
      const inspected = await run.stage(files, (file) => inspect_audio_file(file.path), {
        onItemStart: (file) => setRecords((list) => update_stem_record(list, file.path, { status: "inspecting", progress: 0, error: "" })),
        onItemSettled: (result) => {
          if (result.status !== "cancelled") {
            settled += 1;
            showProgress(stem_inspection_progress(settled, files.length));
          }
          const patch: Partial<StemFileRecord> =
            result.status === "success"
              ? { status: "ready", metadata: result.value ?? null, progress: 1 }
              : result.status === "error"
                ? { status: "error", error: map_error_message(latest.current.language, result.error), progress: 0 }
                : { status: "cancelled" };
          setRecords((list) => update_stem_record(list, result.item.path, patch));
        },
      });
      let working = records_from_inspection(
        inspected.map(
          (result): StemInspectionResult => ({
            path: result.item.path,
            fileName: result.item.fileName,
            status: result.status,
            metadata: result.value as AudioFileInfo | undefined,
            error: result.status === "error" ? map_error_message(latest.current.language, result.error) : undefined,
          }),
        ),
        text("stem.durationUnknownCannotCheck"),
      );
      setRecords(working);
      if (run.isCancelled) {
        setComplete(true);
        say("stem.cancelled", "idle");
        return;
      }
      const plan = plan_stem_analysis(working, latest.current.baselinePath);
      if (plan.kind === "notEnoughReadable") {
        setComplete(true);
        say("stem.notEnoughReadable", "refusal");
        return;
      }
      if (plan.kind === "durationLimit") {
        setComplete(true);
        say("stem.durationLimit", "refusal", {
          hours: format_localized_number(STEM_TOTAL_DURATION_LIMIT_SECONDS / 3600, latest.current.language, 1),
        });
        return;
      }
      setBaselinePath(plan.baselinePath);
      const readable = plan.readable;
      settled = 0;
      const analysed = await run.stage<StemFileRecord, StemBoundaries>(
        readable,
        (record, index) => {
          const jobId = stem_job_id(run.key, index);
          return run.with_job({ jobId, path: record.path, index, total: readable.length }, async () => {
            const result = await analyze_audio_file<AudioAnalysisResult>(jobId, record.path);
            run.throw_if_cancelled();
            return extract_stem_boundaries(result);
          });
        },
        {
          onItemStart: (record) => {
            fileProgress.set(0);
            setRecords((list) => update_stem_record(list, record.path, { status: "analyzing", progress: 0, error: "" }));
          },
          onItemSettled: (result) => {
            if (result.status !== "cancelled") {
              settled += 1;
              showProgress(stem_analysis_progress(settled, readable.length));
            }
            setRecords((list) =>
              update_stem_record(list, result.item.path, {
                status: result.status,
                progress: result.status === "cancelled" ? 0 : 1,
                boundaries: result.status === "success" ? (result.value ?? null) : null,
                error: result.status === "error" ? map_error_message(latest.current.language, result.error) : "",
              }),
            );
          },
        },
      );
      const results: StemAnalysisResult[] = analysed.map((result) => ({
        path: result.item.path,
        status: result.status,
        boundaries: result.value,
        error: result.status === "error" ? map_error_message(latest.current.language, result.error) : undefined,
      }));
      working = merge_stem_analysis(working, results);
      setRecords(working);
      setBaselinePath(baseline_after_analysis(working, plan.baselinePath));
      const done = results.filter((result) => result.status !== "cancelled").length;
      showProgress(stem_analysis_progress(done, readable.length));
      setComplete(true);
      if (run.isCancelled) say("stem.cancelled", "idle");
      else say("stem.complete", "done");
    } catch (failure) {
      setMessage(status_line("failure", map_error_message(latest.current.language, failure)));
      latest.current.onStatusChange(text("stem.failed"), "danger");
    } finally {
      folderRun.end(run);
      setRunning(false);
    }
  };

  const cancel = () => {
    folderRun.cancel();
    say("stem.cancelling", "progress");
  };

  const baseline = records.find((record) => record.path === baselinePath) ?? null;
  const options = complete ? records.filter((record) => record.status === "success") : records;
  const summary = complete ? summarize_stem_set(records, baselinePath) : null;
  const folderLimited = scan !== null && (scan.files.length > STEM_FILE_LIMIT || scan.truncated);

  return (
    <section className="stem-set-checker" aria-label={text("stem.title")}>
      <header className="stem-set-heading">
        <div>
          <h2>{text("stem.title")}</h2>
          <p>{text("stem.subtitle")}</p>
        </div>
        <span className="stem-file-count">
          {scan ? text("stem.fileCount", { count: selected.length }) : text("stem.optional")}
        </span>
      </header>
      <div className="stem-set-toolbar">
        <UiBareButton
          type="button"
          className="secondary-button"
          disabled={disabled || reading || running}
          onClick={() => void chooseFolder()}
        >
          {scan ? text("stem.changeFolder") : text("stem.chooseFolder")}
        </UiBareButton>
      </div>
      <div className="stem-sync-limit">
        <strong>{text("stem.syncLimitTitle")}</strong>
        <p>{text("stem.syncLimit")}</p>
      </div>
      {scan ? (
        <div className="stem-folder-summary">
          <strong className="stem-folder-path" title={scan.folderPath}>
            <UiName>{scan.folderPath}</UiName>
          </strong>
          <span>{text("stem.folderSummary", { supported: selected.length, unsupported: scan.unsupportedCount })}</span>
          <span>{text("stem.nonRecursive")}</span>
          {folderLimited ? <span className="stem-warning">{text("stem.folderLimit", { count: STEM_FILE_LIMIT })}</span> : null}
        </div>
      ) : null}
      {records.length > 0 ? (
        <>
          <div className="stem-baseline-select">
            <label htmlFor={baselineId}>
              <span>{text("stem.baseline")}</span>
              <small>{text("stem.baselineHint")}</small>
            </label>
            <select
              id={baselineId}
              value={baselinePath}
              disabled={running || options.length === 0}
              onChange={(event) => setBaselinePath(event.target.value)}
            >
              {options.map((record) => (
                <option key={record.path} value={record.path} dir="auto">
                  {record.fileName}
                </option>
              ))}
            </select>
          </div>
          {running || progress > 0 ? (
            <FollowedProgressRow className="progress-row stem-progress-row" label={text("stem.progressAria")} feed={overall} />
          ) : null}
          {summary ? (
            <StemSetSummaryView language={language} summary={summary} findings={stem_set_findings(records, baselinePath)} />
          ) : null}
          <div className="stem-table-scroll" role="region" aria-label={text("stem.tableAria")} tabIndex={0}>
            <table className="stem-table">
              <thead>
                <tr>
                  {(
                    [
                      "stem.file",
                      "stem.availability",
                      "stem.format",
                      "stem.sampleRate",
                      "stem.bitDepth",
                      "stem.channels",
                      "stem.duration",
                      "stem.frames",
                      "stem.boundaries",
                      "stem.result",
                    ] as const
                  ).map((key) => (
                    <th scope="col" key={key}>
                      {text(key)}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {records.map((record) => (
                  <StemTableRow
                    key={record.path}
                    language={language}
                    record={record}
                    isBaseline={record.path === baselinePath}
                    liveProgress={record.status === "analyzing" ? fileProgress : null}
                    issues={complete ? compare_stem_to_baseline(record, baseline) : null}
                  />
                ))}
              </tbody>
            </table>
          </div>
        </>
      ) : null}
      <div ref={actionsRef} className="stem-actions">
        <ToolMessage line={message} />
        {running ? (
          <button type="button" className="secondary-button" onClick={cancel}>
            {text("stem.cancel")}
          </button>
        ) : (
          <UiBareButton
            type="button"
            className="primary-button"
            disabled={disabled || selected.length < 2}
            onClick={() => void start()}
          >
            {text("stem.start")}
          </UiBareButton>
        )}
      </div>
    </section>
  );
}
