// The public surface of the check workspace: its screen, the results view and its parts, the assessment,
// the export check and the report pieces, which the shell, Compare, projects, tools and reports use.
export { AnalysisResults, shown_assessment } from "./AnalysisResults";
export type { AnalysisResultsProps } from "./AnalysisResults";
export { AnalysisComparison } from "./AnalysisComparison";
export { AnalyzerWorkspace } from "./AnalyzerWorkspace";
export { AssessmentPanel, CheckMetricMap, Recommendation, ScoreExplanation, score_ring_dash } from "./AssessmentPanel";
export { ExportCheckerCard } from "./ExportCheckerCard";
export { MetricDeltaGrid } from "./MetricDeltaGrid";
export { MetricTile } from "./MetricTile";
export type { MetricTileProps } from "./MetricTile";
export { MusicalInspectorView, MusicalConfidence, MusicalLoopResult, MusicalMotionProfile, MusicalUnavailable } from "./MusicalInspectorView";
export { ProblemMapDetail, ProblemMapView } from "./ProblemMapView";
export { TargetGuidance } from "./TargetGuidance";
export { TargetOptions } from "./TargetOptions";
export * from "./assessment";
export { assessment_action_key, assessment_text, assessmentDictionary, has_assessment_text } from "./assessmentTexts";
export type { AssessmentTextKey } from "./assessmentTexts";
export * from "./deliveryTargets";
export { check_export } from "./exportCheck";
export type { ExportCheckResult, ExportFinding } from "./exportCheck";
export * from "./musical";
export * from "./problemMap";
export { path_basename } from "./paths";
export { text_of } from "./text";
export { BatchQueue } from "./history/batchQueue";
export { COMPARISON_LABELS, REPORT_BASE_STYLE, escape_html, file_name_html, name_html, report_document } from "./history/reportHtml";
