import { useId, useRef } from "react";
import { translate } from "../i18n/translate";
import { UiButton, useViewFocus } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import { assessment_text } from "./assessmentTexts";
import { get_delivery_target } from "./deliveryTargets";
import { TargetOptions } from "./TargetOptions";

export interface CheckSetupProps {
  language: AppLanguage;
  targetId: string;
  isAnalyzing: boolean;
  /** A check or a batch runs. */
  isBusy: boolean;
  onTargetChange: (targetId: string) => void;
  onAnalyze: () => void;
  onCancel: () => void;
}

/** Where the track will play, and the Check Track button. */
export function CheckSetup({ language, targetId, isAnalyzing, isBusy, onTargetChange, onAnalyze, onCancel }: CheckSetupProps) {
  const selectId = useId();
  // Cancel goes when the check ends, and a result's "Check again" goes when the setup comes back: the
  // focus they held goes to Check Track.
  const rootRef = useRef<HTMLElement>(null);
  useViewFocus(rootRef, isAnalyzing, ".analyze-button");
  const t = (key: Parameters<typeof translate>[1]) => translate(language, key);
  const target = get_delivery_target(targetId);
  return (
    <section ref={rootRef} className="check-setup" aria-label={t("analyzer.targetPlatform")} data-tour="check-purpose">
      <h3>{t("analyzer.targetPlatform")}</h3>
      <p>{t("analyzer.targetHint")}</p>
      <div className="check-controls">
        <div className="target-select">
          <label htmlFor={selectId}>{t("analyzer.targetLabel")}</label>
          <select
            id={selectId}
            value={targetId}
            disabled={isBusy}
            onChange={(event) => onTargetChange(event.target.value)}
          >
            <TargetOptions language={language} />
          </select>
          <small className="target-guidance-line">{assessment_text(language, target.guidanceKey)}</small>
          <details className="target-profile-details">
            <summary>{t("analyzer.targetProfileDetails")}</summary>
            <p>{assessment_text(language, target.limitationsKey)}</p>
          </details>
        </div>
        <UiButton
          variant="primary"
          className={isAnalyzing ? "analyze-button ui-progress-action is-analyzing" : "analyze-button ui-progress-action"}
          aria-busy={isAnalyzing}
          data-progress-active={isAnalyzing ? "true" : "false"}
          data-tour="check-analyze"
          disabled={isBusy}
          onClick={onAnalyze}
        >
          {isAnalyzing ? <span className="analyze-button-spinner ui-progress-action__spinner" aria-hidden="true" /> : null}
          {isAnalyzing ? t("analyzer.analyzing") : t("analyzer.analyzeSelected")}
        </UiButton>
        {isAnalyzing ? (
          <UiButton variant="secondary" onClick={onCancel}>
            {t("analyzer.cancel")}
          </UiButton>
        ) : null}
      </div>
    </section>
  );
}
