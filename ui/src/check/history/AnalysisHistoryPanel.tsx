import { memo, useEffect, useMemo, useState } from "react";
import { check_analysis_history_paths } from "../../api/history";
import { is_desktop_shell } from "../../api/host";
import { previous_entries } from "../assessment";
import { assessment_text } from "../assessmentTexts";
import { get_delivery_target } from "../deliveryTargets";
import { MetricTile } from "../MetricTile";
import { path_basename } from "../paths";
import { fixed_decimal, format_date_time, format_measurement } from "../../i18n/format";
import { translate, type TextKey } from "../../i18n/translate";
import { answer_scope } from "../../shell/lateAnswers";
import { ToolMessage } from "../../shell/ToolMessage";
import type { StatusLine } from "../../shell/statusLine";
import type { AnalysisHistoryEntry, AppLanguage } from "../../types/records";
import { HistoryComparison } from "./HistoryComparison";
import { HistoryExportMenu } from "./HistoryExportMenu";
import { reconcile_comparison, type ComparisonSelection } from "./historySelection";
import { UiBareButton, UiName } from "../../shell/kit";

export interface AnalysisHistoryPanelProps {
  history: readonly AnalysisHistoryEntry[];
  language: AppLanguage;
  /** Shown under the list; a line without text shows nothing. */
  message: StatusLine;
  /** Id of the entry whose report is being written, or null. */
  exportingEntryId: string | null;
  isImportingReport: boolean;
  onClear: () => void;
  onImportJson: () => void;
  onOpen: (entry: AnalysisHistoryEntry) => void;
  onRepeat: (entry: AnalysisHistoryEntry) => void;
  onDelete: (entry: AnalysisHistoryEntry) => void;
  onExportHtml: (entry: AnalysisHistoryEntry, previous: AnalysisHistoryEntry | null, includeLocalPath: boolean) => void;
  onExportJson: (entry: AnalysisHistoryEntry, includeLocalPath: boolean) => void;
}

/** Which stored paths still exist: path → available. A path not in the map is unknown. */
type Availability = Readonly<Record<string, boolean>>;

interface HistoryEntryRowProps {
  entry: AnalysisHistoryEntry;
  previous: AnalysisHistoryEntry | null;
  missing: boolean;
  language: AppLanguage;
  isExporting: boolean;
  reportBusy: boolean;
  onOpen: AnalysisHistoryPanelProps["onOpen"];
  onRepeat: AnalysisHistoryPanelProps["onRepeat"];
  onDelete: AnalysisHistoryPanelProps["onDelete"];
  onExportHtml: AnalysisHistoryPanelProps["onExportHtml"];
  onExportJson: AnalysisHistoryPanelProps["onExportJson"];
}

// One saved check. A row renders again only when its own props change: the answer of the availability
// check, for one, leaves the rows of files still in place as they are.
const HistoryEntryRow = memo(function HistoryEntryRow({
  entry,
  previous,
  missing,
  language,
  isExporting,
  reportBusy,
  onOpen,
  onRepeat,
  onDelete,
  onExportHtml,
  onExportJson,
}: HistoryEntryRowProps) {
  const t = (key: TextKey, values?: Record<string, string | number>) => translate(language, key, values);
  const analysis = entry.analysis;
  const target = get_delivery_target(entry.targetId);
  return (
    <details className="analysis-history-entry" data-missing={missing ? "true" : "false"}>
      <summary>
        <span className="analysis-history-entry-file">
          <strong>
            <UiName>{entry.fileName || path_basename(entry.path)}</UiName>
          </strong>
          <span>
            {format_date_time(entry.createdAtMs, language)} · {String(entry.format).toUpperCase()}
          </span>
        </span>
        <span className="analysis-history-entry-score">
          <span>{assessment_text(language, target.labelKey)}</span>
          <strong>{t("analyzer.historyScore", { score: fixed_decimal(entry.score, 1) })}</strong>
        </span>
      </summary>
      <div className="analysis-history-entry-body">
        {missing ? (
          <p className="history-file-missing" role="alert">
            {t("analyzer.historyFileMissing")}
          </p>
        ) : null}
        <div className="analysis-history-metrics">
          <MetricTile label={t("analyzer.integratedLufs")} value={format_measurement(analysis?.integratedLufs, 2, " LUFS")} />
          <MetricTile label={t("analyzer.truePeak")} value={format_measurement(analysis?.truePeakDbtp, 2, " dBTP")} />
          <MetricTile label={t("analyzer.loudnessRange")} value={format_measurement(analysis?.loudnessRangeLu, 2, " LU")} />
          <MetricTile label={t("analyzer.stereoCorrelation")} value={format_measurement(analysis?.stereoCorrelation, 2)} />
        </div>
        <div className="analysis-history-actions">
          <button type="button" className="secondary-button" onClick={() => onOpen(entry)}>
            {t("analyzer.historyOpen")}
          </button>
          <UiBareButton type="button" className="secondary-button" disabled={missing} onClick={() => onRepeat(entry)}>
            {t("analyzer.historyRepeat")}
          </UiBareButton>
          <HistoryExportMenu
            entry={entry}
            previous={previous}
            language={language}
            isExporting={isExporting}
            isDisabled={reportBusy}
            onExportHtml={onExportHtml}
            onExportJson={onExportJson}
          />
          <button type="button" className="text-button" onClick={() => onDelete(entry)}>
            {t("analyzer.historyDelete")}
          </button>
        </div>
      </div>
    </details>
  );
});

/** The saved checks, newest first, with their key measurements and the comparison of two of them. */
export function AnalysisHistoryPanel({
  history,
  language,
  message,
  exportingEntryId,
  isImportingReport,
  onClear,
  onImportJson,
  onOpen,
  onRepeat,
  onDelete,
  onExportHtml,
  onExportJson,
}: AnalysisHistoryPanelProps) {
  const [availability, setAvailability] = useState<Availability>({});
  const [selection, setSelection] = useState<ComparisonSelection>({ leftId: "", rightId: "" });
  const t = (key: TextKey, values?: Record<string, string | number>) => translate(language, key, values);

  // One availability call per change of the list; an answer for an older list is dropped.
  useEffect(() => {
    setAvailability({});
    if (!is_desktop_shell() || history.length === 0) return undefined;
    const check = answer_scope();
    check.follow(
      check_analysis_history_paths(history.map((entry) => entry.path)),
      (answer) => {
        const map: Record<string, boolean> = {};
        for (const item of answer) map[item.path] = item.available;
        setAvailability(map);
      },
      () => setAvailability({}),
    );
    return check.drop;
  }, [history]);

  useEffect(() => {
    setSelection((chosen) => reconcile_comparison(history, chosen));
  }, [history]);

  const byId = useMemo(() => new Map(history.map((entry) => [entry.id, entry])), [history]);
  const previousOf = useMemo(() => previous_entries(history), [history]);
  const left = byId.get(selection.leftId) ?? null;
  const right = byId.get(selection.rightId) ?? null;
  const reportBusy = isImportingReport || exportingEntryId !== null;

  return (
    <details className="technical-details analysis-history">
      <summary>
        <span>{t("analyzer.historyTitle")}</span>
        <strong>{t("analyzer.historyCount", { count: history.length })}</strong>
      </summary>
      <div className="analysis-history-heading">
        <p>{t("analyzer.historyHint")}</p>
        <UiBareButton type="button" className="secondary-button" disabled={reportBusy} onClick={onImportJson}>
          {isImportingReport ? t("report.importingJson") : t("report.importJson")}
        </UiBareButton>
        {history.length > 0 ? (
          <button type="button" className="text-button" onClick={onClear}>
            {t("analyzer.historyClear")}
          </button>
        ) : null}
      </div>
      {history.length >= 2 ? (
        <HistoryComparison
          history={history}
          left={left}
          right={right}
          leftId={selection.leftId}
          rightId={selection.rightId}
          language={language}
          onLeftChange={(leftId) => setSelection((chosen) => ({ ...chosen, leftId }))}
          onRightChange={(rightId) => setSelection((chosen) => ({ ...chosen, rightId }))}
        />
      ) : null}
      {history.length === 0 ? <p className="analysis-history-empty">{t("analyzer.historyEmpty")}</p> : null}
      <div className="analysis-history-list" hidden={history.length === 0}>
        {history.map((entry) => (
          <HistoryEntryRow
            key={entry.id}
            entry={entry}
            previous={previousOf.get(entry.id) ?? null}
            missing={availability[entry.path] === false}
            language={language}
            isExporting={exportingEntryId === entry.id}
            reportBusy={reportBusy}
            onOpen={onOpen}
            onRepeat={onRepeat}
            onDelete={onDelete}
            onExportHtml={onExportHtml}
            onExportJson={onExportJson}
          />
        ))}
      </div>
      {message.text !== "" ? <ToolMessage line={message} /> : null}
    </details>
  );
}
