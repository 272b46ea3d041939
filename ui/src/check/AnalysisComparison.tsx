import { fixed_decimal, format_signed } from "../i18n/format";
import { translate } from "../i18n/translate";
import type { AnalysisHistoryEntry, AppLanguage } from "../types/records";
import { history_entry_deltas, score_trend } from "./assessment";
import { text_of } from "./text";

export interface AnalysisComparisonProps {
  currentEntry: AnalysisHistoryEntry;
  previousEntry: AnalysisHistoryEntry;
  language: AppLanguage;
}

/** The previous check of the same file and target against this one. */
export function AnalysisComparison({ currentEntry, previousEntry, language }: AnalysisComparisonProps) {
  const trend = score_trend(currentEntry, previousEntry);
  return (
    <section className="analysis-comparison" data-trend={trend}>
      <div className="analysis-comparison-heading">
        <h4>{translate(language, "analyzer.comparisonTitle")}</h4>
        <p>{translate(language, "analyzer.comparisonHint")}</p>
        <strong>{text_of(language, `analyzer.comparison.${trend}`)}</strong>
      </div>
      <div className="analysis-comparison-grid">
        {history_entry_deltas(currentEntry, previousEntry).map((row) => (
          <div key={row.id}>
            <span>{text_of(language, `analyzer.comparisonMetric.${row.id}`)}</span>
            <strong>
              {fixed_decimal(row.previous, row.decimals)} → {fixed_decimal(row.current, row.decimals)}
              {row.suffix}
            </strong>
            <em>
              {format_signed(row.delta, row.decimals)}
              {row.suffix}
            </em>
          </div>
        ))}
      </div>
    </section>
  );
}
