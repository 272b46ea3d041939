import { translate } from "../i18n/translate";
import type { AppLanguage, AudioAnalysisResult } from "../types/records";
import { target_metric_rows } from "./assessment";
import type { DeliveryTargetProfile } from "./deliveryTargets";
import { text_of } from "./text";

export interface TargetGuidanceProps {
  result: AudioAnalysisResult;
  target: DeliveryTargetProfile;
  language: AppLanguage;
}

/** The four measurements next to the target's references. */
export function TargetGuidance({ result, target, language }: TargetGuidanceProps) {
  const title = translate(language, "analyzer.targetGuidance");
  return (
    <section className="target-guidance" aria-label={title}>
      <div className="target-guidance-heading">
        <h4>{title}</h4>
        <p>{translate(language, "analyzer.targetGuidanceHint")}</p>
      </div>
      <ul className="target-guidance-list">
        {target_metric_rows(result, target, language).map((row) => (
          <li className="target-guidance-row" data-status={row.status} key={row.id}>
            <span className="target-guidance-label" title={row.help}>
              {row.label}
            </span>
            <span className="target-guidance-value">
              <small>{translate(language, "analyzer.targetCurrent")}</small>
              <strong>{row.current}</strong>
            </span>
            <span className="target-guidance-value">
              <small>{translate(language, "analyzer.targetDesired")}</small>
              <strong>{row.target}</strong>
            </span>
            <em>{text_of(language, `analyzer.target.${row.status}`)}</em>
          </li>
        ))}
      </ul>
    </section>
  );
}
