import { fixed_decimal, format_signed_delta } from "../i18n/format";
import type { AnalysisHistoryEntry, AppLanguage } from "../types/records";
import { history_entry_deltas } from "./assessment";
import { text_of } from "./text";

type EntryValues = Pick<AnalysisHistoryEntry, "score" | "analysis">;

export interface MetricDeltaGridProps {
  /** The later check; each row reads previous → current and the signed change. */
  current: EntryValues;
  previous: EntryValues;
  language: AppLanguage;
  /** The project view styles its own grid and marks each row with its metric. */
  variant?: "analysis" | "project";
}

/** The measured metrics of two checks, one row each: both values and the change between them. */
export function MetricDeltaGrid({ current, previous, language, variant = "analysis" }: MetricDeltaGridProps) {
  const project = variant === "project";
  return (
    <div className={project ? "project-comparison-grid" : "analysis-comparison-grid"}>
      {history_entry_deltas(current, previous).map((row) => (
        <div
          key={row.id}
          className={project ? "project-comparison-row" : undefined}
          data-metric={project ? row.id : undefined}
        >
          <span>{text_of(language, `analyzer.comparisonMetric.${row.id}`)}</span>
          <strong>
            {fixed_decimal(row.previous, row.decimals)} → {fixed_decimal(row.current, row.decimals)}
            {row.suffix}
          </strong>
          <em>
            {format_signed_delta(row.delta, row.decimals)}
            {row.suffix}
          </em>
        </div>
      ))}
    </div>
  );
}
