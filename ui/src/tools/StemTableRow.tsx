import { useRef } from "react";
import {
  MISSING_VALUE_DASH,
  format_localized_number,
  format_sample_count_difference,
  format_stem_duration,
  format_stem_kilohertz,
  format_stem_offset_ms,
  percent_value,
} from "../i18n/format";
import { translate, type TextKey } from "../i18n/translate";
import { useFollowedProgress, type ProgressFeed } from "../check";
import { UiName, useCssVariable } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import { BOUNDARY_KINDS, type StemFileRecord, type StemIssue, type StemIssueKind } from "./stemSet";

export interface StemTableRowProps {
  language: AppLanguage;
  record: StemFileRecord;
  isBaseline: boolean;
  /** Computed against the baseline once the check is complete; null before. */
  issues: StemIssue[] | null;
  /** The analysed file's progress as it comes; its bar follows it instead of the record's stored value. */
  liveProgress?: ProgressFeed | null;
}

/** The text of one issue, its delta worded as the kind asks. */
export function stem_issue_text(language: AppLanguage, issue: StemIssue): string {
  const key = `stem.issue.${issue.kind}` as TextKey;
  if (issue.delta === undefined) return translate(language, key);
  const delta =
    issue.kind === "sampleFrames" ? format_sample_count_difference(issue.delta, language) : format_stem_offset_ms(issue.delta);
  return translate(language, key, { delta });
}

function format_of(record: StemFileRecord): string {
  if (record.metadata?.formatLabel) return record.metadata.formatLabel;
  // The file's own extension: a dot in a folder name is not one.
  const dot = record.fileName.lastIndexOf(".");
  return dot >= 0 && dot < record.fileName.length - 1 ? record.fileName.slice(dot + 1).toUpperCase() : MISSING_VALUE_DASH;
}

function channels_text(language: AppLanguage, channels: number | null | undefined): string {
  if (channels === null || channels === undefined) return MISSING_VALUE_DASH;
  if (channels === 1) return translate(language, "stem.mono");
  if (channels === 2) return translate(language, "stem.stereo");
  return String(channels);
}

function boundaries_text(language: AppLanguage, record: StemFileRecord): string {
  const boundaries = record.boundaries;
  if (!boundaries) return MISSING_VALUE_DASH;
  const parts: string[] = [];
  if (boundaries.leadingSilenceSeconds > 0) {
    parts.push(translate(language, "stem.leadingSilence", { value: `${Math.round(boundaries.leadingSilenceSeconds * 1000)} ms` }));
  }
  if (boundaries.abruptStart) parts.push(translate(language, "stem.abruptStart"));
  if (boundaries.abruptEnd) parts.push(translate(language, "stem.abruptEnd"));
  return parts.length > 0 ? parts.join(" · ") : translate(language, "stem.noBoundaryWarnings");
}

function RowProgress({ value }: { value: number }) {
  const bar = useRef<HTMLSpanElement>(null);
  useCssVariable(bar, "--progress-value", `${percent_value(value)}%`);
  return (
    <span className="progress-track" aria-hidden="true">
      <span className="progress-track__bar" ref={bar} />
    </span>
  );
}

/** The analysed file's bar, following its feed: it renders alone, at most once a frame. */
function FollowedRowProgress({ feed }: { feed: ProgressFeed }) {
  return <RowProgress value={useFollowedProgress(feed)} />;
}

export function StemTableRow({ language, record, isBaseline, issues, liveProgress = null }: StemTableRowProps) {
  const facts = record.metadata;
  const has = (kind: StemIssueKind) => issues?.some((issue) => issue.kind === kind) === true;
  const boundaryMismatch = issues?.some((issue) => BOUNDARY_KINDS.has(issue.kind)) === true;
  const mismatch = (flag: boolean) => (flag ? { "data-mismatch": true } : {});
  return (
    <tr className={record.status === "success" || record.status === "error" ? "stem-row stem-row-finish" : "stem-row"} data-status={record.status}>
      <th scope="row" className="stem-file-cell" title={record.path}>
        <span className="stem-file-name">
          <UiName>{record.fileName}</UiName>
        </span>
        {isBaseline ? <span className="stem-baseline-tag">{translate(language, "stem.baselineTag")}</span> : null}
      </th>
      <td>
        <span className="stem-status" data-status={record.status}>
          {translate(language, `stem.status.${record.status}` as TextKey)}
        </span>
        {record.status === "analyzing" ? (
          liveProgress ? <FollowedRowProgress feed={liveProgress} /> : <RowProgress value={record.progress} />
        ) : null}
      </td>
      <td>{format_of(record)}</td>
      <td {...mismatch(has("sampleRate"))}>{format_stem_kilohertz(facts?.sampleRate, language)}</td>
      <td {...mismatch(has("bitDepth"))}>{facts?.bitDepth == null ? MISSING_VALUE_DASH : `${facts.bitDepth}-bit`}</td>
      <td {...mismatch(has("channels"))}>{channels_text(language, facts?.channels)}</td>
      <td {...mismatch(has("duration"))}>{format_stem_duration(facts?.durationSeconds)}</td>
      <td {...mismatch(has("sampleFrames"))}>
        {facts?.sampleFrames == null ? MISSING_VALUE_DASH : format_localized_number(facts.sampleFrames, language, 0)}
      </td>
      <td {...mismatch(boundaryMismatch)}>{boundaries_text(language, record)}</td>
      <td className="stem-issues-cell">
        {record.error !== "" ? (
          <span className="stem-error" title={record.error}>
            {record.error}
          </span>
        ) : issues === null ? (
          translate(language, "stem.waitingForResult")
        ) : issues.length === 0 ? (
          <span className="stem-compatible">{translate(language, "stem.compatible")}</span>
        ) : (
          <ul>
            {issues.map((issue) => (
              <li key={issue.kind} data-severity={issue.severity}>
                {stem_issue_text(language, issue)}
              </li>
            ))}
          </ul>
        )}
      </td>
    </tr>
  );
}
