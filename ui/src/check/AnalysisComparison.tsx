import { translate } from "../i18n/translate";
import type { AnalysisHistoryEntry, AppLanguage } from "../types/records";
import { score_trend } from "./assessment";
import { MetricDeltaGrid } from "./MetricDeltaGrid";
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
      <MetricDeltaGrid current={currentEntry} previous={previousEntry} language={language} />
    </section>
  );
}
