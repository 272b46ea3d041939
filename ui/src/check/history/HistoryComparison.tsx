import { useId } from "react";
import { score_trend } from "../assessment";
import { MetricDeltaGrid } from "../MetricDeltaGrid";
import { path_basename } from "../paths";
import { format_date_time } from "../../i18n/format";
import { translate, type TextKey } from "../../i18n/translate";
import type { AnalysisHistoryEntry, AppLanguage } from "../../types/records";
import { isolate_text } from "../../i18n/isolate";

export interface HistoryComparisonProps {
  history: readonly AnalysisHistoryEntry[];
  left: AnalysisHistoryEntry | null;
  right: AnalysisHistoryEntry | null;
  leftId: string;
  rightId: string;
  language: AppLanguage;
  onLeftChange: (id: string) => void;
  onRightChange: (id: string) => void;
}

function entry_label(entry: AnalysisHistoryEntry, language: AppLanguage): string {
  return `${isolate_text(entry.fileName || path_basename(entry.path))} · ${format_date_time(entry.createdAtMs, language)}`;
}

/** Two saved checks side by side: the right one against the left one. */
export function HistoryComparison({ history, left, right, leftId, rightId, language, onLeftChange, onRightChange }: HistoryComparisonProps) {
  const fromId = useId();
  const toId = useId();
  const t = (key: TextKey) => translate(language, key);
  const comparable = left !== null && right !== null && left.id !== right.id;
  const trend = comparable ? score_trend(right, left) : null;
  const options = history.map((entry) => (
    <option key={entry.id} value={entry.id}>
      {entry_label(entry, language)}
    </option>
  ));
  return (
    <section className="history-comparison" data-trend={trend ?? undefined}>
      <div className="history-comparison-heading">
        <div>
          <h4>{t("analyzer.historyCompare")}</h4>
          <p>{t("analyzer.historyCompareHint")}</p>
        </div>
        {trend ? (
          <strong className="history-comparison-verdict" data-tone={trend}>
            {t(`analyzer.comparison.${trend}`)}
          </strong>
        ) : null}
      </div>
      <div className="history-comparison-selects">
        <label htmlFor={fromId}>{t("analyzer.historyCompareFrom")}</label>
        <select id={fromId} value={leftId} onChange={(event) => onLeftChange(event.target.value)}>
          {options}
        </select>
        <label htmlFor={toId}>{t("analyzer.historyCompareTo")}</label>
        <select id={toId} value={rightId} onChange={(event) => onRightChange(event.target.value)}>
          {options}
        </select>
      </div>
      {comparable ? (
        <>
          {left.targetId !== right.targetId ? <p className="project-warning">{t("analyzer.historyDifferentTargets")}</p> : null}
          <MetricDeltaGrid current={right} previous={left} language={language} />
        </>
      ) : (
        <p className="project-inline-note">{t("analyzer.historyCompareSame")}</p>
      )}
    </section>
  );
}
