import { useRef } from "react";
import { percent_value, format_batch_file_size } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { UiName, useCssVariable } from "../../shell/kit";
import { useFollowedProgress } from "../AnalysisProgress";
import type { ProgressFeed } from "../progressFeed";
import type { AppLanguage } from "../../types/records";
import { row_display_status, type BatchFileRow } from "./batchRows";

export interface BatchFileRowViewProps {
  row: BatchFileRow;
  language: AppLanguage;
  running: boolean;
  /** The running file's progress as it comes; its bar follows it instead of the row's stored value. */
  liveProgress?: ProgressFeed | null;
  onIncludedChange: (path: string, included: boolean) => void;
}

function RowProgress({ value }: { value: number }) {
  const barRef = useRef<HTMLSpanElement>(null);
  useCssVariable(barRef, "--progress-value", `${percent_value(value)}%`);
  return (
    <span className="progress-track" aria-hidden="true">
      <span className="progress-track__bar" ref={barRef} />
    </span>
  );
}

/** The running file's bar, following its feed: it renders alone, at most once a frame. */
function FollowedRowProgress({ feed }: { feed: ProgressFeed }) {
  return <RowProgress value={useFollowedProgress(feed)} />;
}

/** One file of the batch: include box, name, size and its state. */
export function BatchFileRowView({ row, language, running, liveProgress = null, onIncludedChange }: BatchFileRowViewProps) {
  const status = row_display_status(row);
  return (
    <li className="batch-file-row" data-status={status}>
      <label className="batch-file-include">
        <input
          type="checkbox"
          checked={row.included}
          disabled={running}
          onChange={(event) => onIncludedChange(row.file.path, event.target.checked)}
        />
        <span className="batch-file-name" title={row.file.path}>
          <UiName>{row.file.fileName}</UiName>
        </span>
      </label>
      <span className="batch-file-size">{format_batch_file_size(row.file.fileSizeBytes)}</span>
      <span className="batch-file-state">
        <span className="batch-file-status">{translate(language, `batch.status.${status}`)}</span>
        {running ? liveProgress ? <FollowedRowProgress feed={liveProgress} /> : <RowProgress value={row.progress} /> : null}
        {row.error ? <span className="batch-file-error">{row.error}</span> : null}
      </span>
    </li>
  );
}
