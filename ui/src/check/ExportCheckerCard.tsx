import { translate } from "../i18n/translate";
import type { AppLanguage, AudioFileInfo, HistoryExportCheck } from "../types/records";
import type { DeliveryTargetProfile } from "./deliveryTargets";
import { check_export } from "./exportCheck";
import { text_of } from "./text";

export interface ExportCheckerCardProps {
  audioInfo: AudioFileInfo;
  target: DeliveryTargetProfile;
  language: AppLanguage;
  /** A stored result is shown as stored, even if the rules have changed since. */
  savedResult?: HistoryExportCheck | null;
}

export function ExportCheckerCard({ audioInfo, target, language, savedResult }: ExportCheckerCardProps) {
  const result = savedResult ?? check_export(audioInfo, target);
  const status = result.status === "pass" ? "pass" : "attention";
  return (
    <section className="export-checker" data-status={result.status}>
      <div className="export-checker-heading">
        <h4>{translate(language, "exportChecker.title")}</h4>
        <p>{translate(language, "exportChecker.hint")}</p>
        <strong>{text_of(language, `exportChecker.status.${status}`)}</strong>
      </div>
      <details>
        <summary>
          <span>{translate(language, "exportChecker.details")}</span>
          <strong>
            {translate(language, "exportChecker.summary", {
              passed: result.passedCount,
              warnings: result.warningCount,
            })}
          </strong>
        </summary>
        <ul className="export-checker-findings">
          {result.findings.map((finding) => (
            <li key={finding.id} data-severity={finding.severity}>
              <span className="export-checker-finding-marker" aria-hidden="true" />
              <p>{text_of(language, finding.messageKey, finding.replacements)}</p>
            </li>
          ))}
        </ul>
      </details>
    </section>
  );
}
