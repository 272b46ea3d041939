import { CircleCheck, Gauge, TriangleAlert } from "lucide-react";
import { useRef, type ReactNode } from "react";
import { fixed_decimal } from "../i18n/format";
import { translate } from "../i18n/translate";
import { useCssVariable } from "../shell/kit";
import type { AppLanguage, AudioAnalysisResult } from "../types/records";
import { improvement_guidance, target_metric_gauges, type TargetMetricGauge, type TechnicalAssessment } from "./assessment";
import { assessment_action_key, assessment_text } from "./assessmentTexts";
import { text_of } from "./text";

interface AssessmentProps {
  assessment: TechnicalAssessment;
  result: AudioAnalysisResult;
  language: AppLanguage;
}

/** The dash of the score ring: the score's share of a path length of 100. */
export function score_ring_dash(score: number): string {
  const ring = Math.min(100, Math.max(0, score * 10));
  return `${ring} 100`;
}

function StatusIcon({ status }: { status: TechnicalAssessment["status"] }) {
  const props = { size: 20, strokeWidth: 1.8, "aria-hidden": true } as const;
  if (status === "excellent") return <CircleCheck {...props} />;
  if (status === "needsWork") return <TriangleAlert {...props} />;
  return <Gauge {...props} />;
}

export interface RecommendationProps extends AssessmentProps {
  improvementKey: string;
  compact?: boolean;
}

/** One improvement with its action and the measured guidance. */
export function Recommendation({ improvementKey, result, assessment, language, compact = false }: RecommendationProps) {
  const improvement = assessment_text(language, improvementKey);
  const actionKey = assessment_action_key(improvementKey);
  const action = actionKey ? assessment_text(language, actionKey) : undefined;
  const guidance = improvement_guidance(improvementKey, result, assessment.target, language);
  if (compact) {
    const label = [improvement, action, guidance].filter((part) => part !== undefined && part !== "").join(" ");
    return (
      <div className="recommendation recommendation-compact" role="group" aria-label={label}>
        <strong>{action ?? improvement}</strong>
        {guidance ? <em>{guidance}</em> : null}
      </div>
    );
  }
  return (
    <div className="recommendation">
      {improvement ? <strong>{improvement}</strong> : null}
      {action ? <p>{action}</p> : null}
      {guidance ? <em>{guidance}</em> : null}
    </div>
  );
}

function MetricRail({ row }: { row: TargetMetricGauge }) {
  const bandRef = useRef<HTMLSpanElement>(null);
  const markerRef = useRef<HTMLSpanElement>(null);
  useCssVariable(bandRef, "--metric-target-left", `${row.targetStartPercent}%`);
  useCssVariable(bandRef, "--metric-target-width", `${Math.max(0, row.targetEndPercent - row.targetStartPercent)}%`);
  useCssVariable(markerRef, "--metric-marker-left", `${row.markerPercent ?? 0}%`);
  return (
    <div className="check-metric-rail" aria-hidden="true">
      <span className="check-metric-target" ref={bandRef} />
      {row.markerPercent !== null ? <span className="check-metric-marker" ref={markerRef} /> : null}
    </div>
  );
}

/** The four measurements on their scales, each with the profile's band. */
export function CheckMetricMap({ result, assessment, language }: AssessmentProps) {
  const rows = target_metric_gauges(result, assessment.target, language);
  const title = translate(language, "analyzer.metricMapTitle");
  return (
    <section className="check-metric-map" aria-label={title}>
      <div className="check-metric-map-heading">
        <h4>{title}</h4>
        <p className="visually-hidden">{translate(language, "analyzer.metricMapHint")}</p>
        <div className="check-metric-map-legend" aria-hidden="true">
          <span data-kind="track">{translate(language, "analyzer.metricMapTrack")}</span>
          <span data-kind="target">{translate(language, "analyzer.metricMapTarget")}</span>
        </div>
      </div>
      <div className="check-metric-map-grid">
        {rows.map((row) => (
          <div className="check-metric" data-status={row.status} key={row.id}>
            <div className="check-metric-label">
              <span title={row.help}>{row.label}</span>
              <em>{text_of(language, `analyzer.target.${row.status}`)}</em>
            </div>
            <MetricRail row={row} />
            <div className="check-metric-values">
              <strong>{row.current}</strong>
              <span>{row.target}</span>
            </div>
          </div>
        ))}
      </div>
    </section>
  );
}

/** Every deduction in rule order (neither cut nor deduplicated) and every passed rule. */
export function ScoreExplanation({ assessment, language }: Omit<AssessmentProps, "result">) {
  const deductions = assessment.triggeredRules.filter((rule) => rule.scoreImpact < 0);
  const passed = assessment.triggeredRules.filter((rule) => rule.severity === "positive");
  return (
    <details className="score-explanation">
      <summary>{translate(language, "analyzer.scoreExplanation")}</summary>
      <div className="score-explanation-content">
        <p>{translate(language, "analyzer.scoreExplanationHint")}</p>
        <div className="score-explanation-grid">
          <section>
            <h4>{translate(language, "analyzer.scoreDeductions")}</h4>
            {deductions.length > 0 ? (
              <ul>
                {deductions.map((rule, index) => {
                  const actionKey = assessment_action_key(rule.messageKey);
                  return (
                    <li key={`${rule.id}-${index}`}>
                      <strong>{assessment_text(language, rule.messageKey)}</strong>
                      {actionKey ? <span>{assessment_text(language, actionKey)}</span> : null}
                      <em>{translate(language, "analyzer.scoreImpact", { impact: fixed_decimal(rule.scoreImpact, 1) })}</em>
                    </li>
                  );
                })}
              </ul>
            ) : (
              <p>{translate(language, "analyzer.scoreNoDeductions")}</p>
            )}
          </section>
          <section>
            <h4>{translate(language, "analyzer.scorePositiveFactors")}</h4>
            <ul>
              {passed.map((rule, index) => (
                <li key={`${rule.id}-${index}`}>
                  <span>{assessment_text(language, rule.messageKey)}</span>
                  <em>{translate(language, "analyzer.scoreNoImpact")}</em>
                </li>
              ))}
            </ul>
          </section>
        </div>
        <section className="score-explanation-limitations">
          <h4>{translate(language, "analyzer.scoreLimitations")}</h4>
          <p>{translate(language, "analyzer.assessmentScope")}</p>
        </section>
      </div>
    </details>
  );
}

export interface AssessmentPanelProps extends AssessmentProps {
  nextActions?: ReactNode;
}

/** The score ring, status and headline, the first recommendation, the measured map and the findings. */
export function AssessmentPanel({ assessment, result, language, nextActions }: AssessmentPanelProps) {
  const score = fixed_decimal(assessment.score, 1);
  const [primary, ...others] = assessment.improvements;
  const scope = translate(language, "analyzer.assessmentScope");
  return (
    <section className="assessment-panel" data-status={assessment.status}>
      <div className="assessment-overview">
        <div className="assessment-score" role="img" aria-label={translate(language, "analyzer.scoreAria", { score })}>
          <svg viewBox="0 0 120 120" aria-hidden="true" focusable="false">
            <circle className="assessment-score-track" cx="60" cy="60" r="52" pathLength={100} />
            <circle
              className="assessment-score-value"
              cx="60"
              cy="60"
              r="52"
              pathLength={100}
              strokeDasharray={score_ring_dash(assessment.score)}
            />
          </svg>
          <div className="assessment-score-copy" aria-hidden="true">
            <small>{translate(language, "analyzer.score")}</small>
            <strong>{score}</strong>
            <span>/ 10</span>
          </div>
        </div>
        <div className="assessment-headline">
          <div className="assessment-kickers">
            <span className="assessment-status">{assessment_text(language, assessment.statusKey)}</span>
            <span className="assessment-scope-chip" title={scope}>
              {translate(language, "analyzer.scopeShort")}
            </span>
          </div>
          <div className="assessment-title-row">
            <StatusIcon status={assessment.status} />
            <h3>{assessment_text(language, assessment.headlineKey)}</h3>
          </div>
          <p>{assessment_text(language, assessment.summaryKey)}</p>
        </div>
        {primary !== undefined ? (
          <section className="primary-recommendation">
            <TriangleAlert className="primary-recommendation-icon" size={18} aria-hidden="true" />
            <div className="primary-recommendation-copy">
              <span>{translate(language, "analyzer.doFirst")}</span>
              <Recommendation improvementKey={primary} result={result} assessment={assessment} language={language} compact />
            </div>
          </section>
        ) : (
          <section className="assessment-ready-note">
            <strong>{translate(language, "analyzer.finalListening")}</strong>
            <span>{translate(language, "analyzer.finalListeningHint")}</span>
          </section>
        )}
      </div>
      {nextActions}
      <CheckMetricMap assessment={assessment} result={result} language={language} />
      <details className="assessment-findings">
        <summary>{translate(language, "analyzer.moreMeasuredFindings")}</summary>
        <div className="assessment-columns" data-single={others.length === 0 ? "true" : "false"}>
          <section>
            <h4>{translate(language, "analyzer.whatGood")}</h4>
            <ul>
              {assessment.positives.length > 0 ? (
                assessment.positives.map((key) => <li key={key}>{assessment_text(language, key)}</li>)
              ) : (
                <li>{translate(language, "analyzer.noStrongSignals")}</li>
              )}
            </ul>
          </section>
          {others.length > 0 ? (
            <section>
              <h4>{translate(language, "analyzer.otherImprovements")}</h4>
              <div className="recommendation-list">
                {others.map((key) => (
                  <Recommendation key={key} improvementKey={key} result={result} assessment={assessment} language={language} />
                ))}
              </div>
            </section>
          ) : null}
        </div>
      </details>
      <ScoreExplanation assessment={assessment} language={language} />
    </section>
  );
}
