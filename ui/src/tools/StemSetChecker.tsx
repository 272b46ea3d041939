import { useId, useRef } from "react";
import { FollowedProgressRow } from "../check";
import { translate, type TextKey, type TextValues } from "../i18n/translate";
import { UiBareButton, UiName, useViewFocus } from "../shell/kit";
import { ToolMessage } from "../shell/ToolMessage";
import type { StatusReporter } from "../shell/screenProps";
import type { AppLanguage } from "../types/records";
import { StemTableRow, stem_issue_text } from "./StemTableRow";
import { STEM_FILE_LIMIT, compare_stem_to_baseline, stem_set_findings, stem_set_view, type StemFinding, type StemSetSummary } from "./stemSet";
import { useStemSetCheck } from "./useStemSetCheck";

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
  const check = useStemSetCheck({ language, disabled, onStatusChange });
  const { scan, selected, records, baselinePath, setBaselinePath, reading, running, complete, progress, overall, fileProgress, message } = check;
  // Start and Cancel take each other's place: the one that shows takes the focus the other held.
  const actionsRef = useRef<HTMLDivElement>(null);
  useViewFocus(actionsRef, running, "button");
  const baselineId = useId();
  const text = (key: TextKey, values?: TextValues) => translate(language, key, values);
  const { baseline, options, summary, folderLimited } = stem_set_view(records, baselinePath, complete, scan);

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
          onClick={() => void check.chooseFolder()}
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
          <button type="button" className="secondary-button" onClick={check.cancel}>
            {text("stem.cancel")}
          </button>
        ) : (
          <UiBareButton
            type="button"
            className="primary-button"
            disabled={disabled || selected.length < 2}
            onClick={() => void check.start()}
          >
            {text("stem.start")}
          </UiBareButton>
        )}
      </div>
    </section>
  );
}
