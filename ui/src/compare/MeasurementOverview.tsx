// The measured A/B side of the Listen view: four values of both files on fixed rails, and in masters mode
// the full table with four measured conclusions against a chosen delivery profile.

import { useRef } from "react";
import { TargetOptions } from "../check";
import { translate, type TextKey } from "../i18n/translate";
import { useCssVariable } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import {
  ab_measurement_rows,
  ab_overview_rows,
  format_comparison_value,
  master_conclusions,
  type ComparisonInput,
  type ConclusionWinner,
} from "./abComparison";

function RailMarker({ slot, percent }: { slot: "a" | "b"; percent: number | null }) {
  const ref = useRef<HTMLSpanElement>(null);
  useCssVariable(ref, "--marker-left", `${percent ?? 0}%`);
  if (percent === null) return null;
  return <span ref={ref} className="compare-measurement-marker" data-slot={slot} />;
}

export function MeasurementOverview({ a, b, language }: { a: ComparisonInput; b: ComparisonInput; language: AppLanguage }) {
  const rows = ab_overview_rows(a, b);
  return (
    <section className="compare-measurement-overview" aria-label={translate(language, "reference.visualOverview")}>
      <div className="compare-measurement-heading">
        <h3>{translate(language, "reference.visualOverview")}</h3>
        <span className="visually-hidden">{translate(language, "reference.visualOverviewHint")}</span>
        <span className="compare-measurement-legend" aria-hidden="true">
          <span data-slot="a"> A</span>
          <span data-slot="b"> B</span>
        </span>
      </div>
      <div className="compare-measurement-grid">
        {rows.map((row) => (
          <div key={row.id} className="compare-measurement-row">
            <span className="compare-measurement-label">{translate(language, `reference.comparisonMetric.${row.id}` as TextKey)}</span>
            <span className="compare-measurement-values">
              <span data-slot="a">
                <strong>A</strong> {format_comparison_value(row.a, row.decimals, row.suffix)}
              </span>
              <span data-slot="b">
                <strong>B</strong> {format_comparison_value(row.b, row.decimals, row.suffix)}
              </span>
            </span>
            <span className="compare-measurement-rail" aria-hidden="true">
              <RailMarker slot="a" percent={row.aPercent} />
              <RailMarker slot="b" percent={row.bPercent} />
            </span>
          </div>
        ))}
      </div>
    </section>
  );
}

function verdict(language: AppLanguage, winner: ConclusionWinner): string {
  switch (winner) {
    case "a":
      return translate(language, "reference.masterA");
    case "b":
      return translate(language, "reference.masterB");
    case "same":
      return translate(language, "reference.conclusion.same");
    default:
      return translate(language, "reference.conclusion.unavailable");
  }
}

export interface MasterComparisonProps {
  a: ComparisonInput;
  b: ComparisonInput;
  targetId: string;
  language: AppLanguage;
  onTargetChange: (targetId: string) => void;
}

export function MasterComparison({ a, b, targetId, language, onTargetChange }: MasterComparisonProps) {
  return (
    <section className="master-comparison" aria-label={translate(language, "reference.masterComparison")}>
      <div className="master-comparison-heading">
        <div>
          <h3>{translate(language, "reference.masterComparison")}</h3>
          <p>{translate(language, "reference.masterComparisonHint")}</p>
        </div>
        <label>
          <span>{translate(language, "reference.comparisonProfile")}</span>
          <select value={targetId} onChange={(event) => onTargetChange(event.currentTarget.value)}>
            <TargetOptions language={language} />
          </select>
        </label>
      </div>
      <table className="master-comparison-table">
        <thead className="master-comparison-table-header">
          <tr>
            <th scope="col">{translate(language, "reference.metric")}</th>
            <th scope="col">{translate(language, "reference.masterA")}</th>
            <th scope="col">{translate(language, "reference.masterB")}</th>
          </tr>
        </thead>
        <tbody>
          {ab_measurement_rows(a, b).map((row) => (
            <tr key={row.id}>
              <th scope="row">{translate(language, `reference.comparisonMetric.${row.id}` as TextKey)}</th>
              <td>{format_comparison_value(row.a, row.decimals, row.suffix)}</td>
              <td>{format_comparison_value(row.b, row.decimals, row.suffix)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <ul className="master-conclusions">
        {master_conclusions(a, b, targetId).map((conclusion) => (
          <li key={conclusion.id} data-winner={conclusion.winner}>
            <span>{translate(language, `reference.conclusion.${conclusion.id}` as TextKey)}</span>
            <strong>{verdict(language, conclusion.winner)}</strong>
          </li>
        ))}
      </ul>
    </section>
  );
}
