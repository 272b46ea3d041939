import type { ReactNode } from "react";
import { format_default_locale_number, format_measurement } from "../i18n/format";
import { translate, type TextKey } from "../i18n/translate";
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

/** The eight measurement tiles of the technical details: label, value text and help. */
function measurement_tiles(result: AudioAnalysisResult): [TextKey, string, TextKey | null][] {
  return [
    ["analyzer.samplePeak", format_measurement(result.samplePeakDbfs, 2, " dBFS"), null],
    ["analyzer.rms", format_measurement(result.rmsDbfs, 2, " dBFS"), null],
    ["analyzer.integratedLufs", format_measurement(result.integratedLufs, 2, " LUFS"), "analyzer.help.lufs"],
    ["analyzer.truePeak", format_measurement(result.truePeakDbtp, 2, " dBTP"), "analyzer.help.truePeak"],
    ["analyzer.loudnessRange", format_measurement(result.loudnessRangeLu, 2, " LU"), "analyzer.help.lra"],
    ["analyzer.stereoCorrelation", format_measurement(result.stereoCorrelation, 2), "analyzer.help.stereo"],
    ["audioMetadata.duration", format_measurement(result.durationSeconds, 2, " s"), null],
    ["audioMetadata.frames", format_default_locale_number(result.sampleFrames), null],
  ];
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
    <section className="analysis-results ui-result-reveal" aria-label={translate(language, "analyzer.resultsAria")} data-tour="check-result">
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
          {measurement_tiles(result).map(([label, value, help]) => (
            <MetricTile
              key={label}
              label={translate(language, label)}
              value={value}
              help={help ? translate(language, help) : undefined}
            />
          ))}
        </div>
      </details>
    </section>
  );
}
