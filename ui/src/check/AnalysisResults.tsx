import type { ReactNode } from "react";
import { format_default_locale_number, format_measurement } from "../i18n/format";
import { translate } from "../i18n/translate";
import type { AnalysisHistoryEntry, AppLanguage, AudioAnalysisResult, AudioFileInfo } from "../types/records";
import { AnalysisComparison } from "./AnalysisComparison";
import { assess_analysis, restore_stored_assessment, type TechnicalAssessment } from "./assessment";
import { AssessmentPanel } from "./AssessmentPanel";
import { ExportCheckerCard } from "./ExportCheckerCard";
import { MetricTile } from "./MetricTile";
import { MusicalInspectorView } from "./MusicalInspectorView";
import { ProblemMapView } from "./ProblemMapView";
import { TargetGuidance } from "./TargetGuidance";

export interface AnalysisResultsProps {
  result: AudioAnalysisResult;
  audioInfo: AudioFileInfo | null;
  targetId: string;
  language: AppLanguage;
  showTechnicalDetailsByDefault: boolean;
  /** The saved or provisional entry of this result. */
  currentHistoryEntry: AnalysisHistoryEntry | null;
  /** The previous check of the same file and target. */
  previousHistoryEntry: AnalysisHistoryEntry | null;
  /** The screen's next-step actions, shown under the assessment overview. */
  nextActions?: ReactNode;
}

/** A fresh assessment, unless a stored entry gives its own (stored score and status are never recomputed). */
export function shown_assessment(
  result: AudioAnalysisResult,
  audioInfo: AudioFileInfo | null,
  targetId: string,
  currentHistoryEntry: AnalysisHistoryEntry | null,
): TechnicalAssessment {
  const fresh = assess_analysis({ analysis: result, audioInfo, targetId });
  return (currentHistoryEntry && restore_stored_assessment(currentHistoryEntry, fresh)) || fresh;
}

/** The whole check result: presentation only, recomputed at every render. */
export function AnalysisResults({
  result,
  audioInfo,
  targetId,
  language,
  showTechnicalDetailsByDefault,
  currentHistoryEntry,
  previousHistoryEntry,
  nextActions,
}: AnalysisResultsProps) {
  const assessment = shown_assessment(result, audioInfo, targetId, currentHistoryEntry);
  return (
    <div className="analysis-results ui-result-reveal" aria-label={translate(language, "analyzer.resultsAria")} data-tour="check-result">
      <AssessmentPanel assessment={assessment} result={result} language={language} nextActions={nextActions} />
      <details className="technical-details check-additional-results" open={showTechnicalDetailsByDefault}>
        <summary>
          <span>{translate(language, "analyzer.additionalResults")}</span>
          <strong>{translate(language, "analyzer.additionalResultsHint")}</strong>
        </summary>
        <div className="check-additional-results-content">
          <MusicalInspectorView result={result} language={language} />
          <ProblemMapView result={result} language={language} />
          {audioInfo ? (
            <ExportCheckerCard
              audioInfo={audioInfo}
              target={assessment.target}
              language={language}
              savedResult={currentHistoryEntry?.exportCheck ?? null}
            />
          ) : null}
          {currentHistoryEntry && previousHistoryEntry ? (
            <AnalysisComparison currentEntry={currentHistoryEntry} previousEntry={previousHistoryEntry} language={language} />
          ) : null}
        </div>
      </details>
      <details className="technical-details" open={showTechnicalDetailsByDefault}>
        <summary>
          <span>{translate(language, "analyzer.technicalDetails")}</span>
          <strong>{translate(language, "analyzer.advancedMode")}</strong>
        </summary>
        <TargetGuidance result={result} target={assessment.target} language={language} />
        <div className="metadata-grid">
          <MetricTile label={translate(language, "analyzer.samplePeak")} value={format_measurement(result.samplePeakDbfs, 2, " dBFS")} />
          <MetricTile label={translate(language, "analyzer.rms")} value={format_measurement(result.rmsDbfs, 2, " dBFS")} />
          <MetricTile
            label={translate(language, "analyzer.integratedLufs")}
            value={format_measurement(result.integratedLufs, 2, " LUFS")}
            help={translate(language, "analyzer.help.lufs")}
          />
          <MetricTile
            label={translate(language, "analyzer.truePeak")}
            value={format_measurement(result.truePeakDbtp, 2, " dBTP")}
            help={translate(language, "analyzer.help.truePeak")}
          />
          <MetricTile
            label={translate(language, "analyzer.loudnessRange")}
            value={format_measurement(result.loudnessRangeLu, 2, " LU")}
            help={translate(language, "analyzer.help.lra")}
          />
          <MetricTile
            label={translate(language, "analyzer.stereoCorrelation")}
            value={format_measurement(result.stereoCorrelation, 2)}
            help={translate(language, "analyzer.help.stereo")}
          />
          <MetricTile label={translate(language, "audioMetadata.duration")} value={format_measurement(result.durationSeconds, 2, " s")} />
          <MetricTile label={translate(language, "audioMetadata.frames")} value={format_default_locale_number(result.sampleFrames)} />
        </div>
      </details>
    </div>
  );
}
