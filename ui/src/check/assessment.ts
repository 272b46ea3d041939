import { fixed_decimal, format_measurement } from "../i18n/format";
import { translate, type TextKey } from "../i18n/translate";
import type {
  AnalysisHistoryEntry,
  AppLanguage,
  AssessmentStatus,
  AudioAnalysisResult,
  AudioFileInfo,
  HistoryRuleResult,
  NewAnalysisHistoryEntry,
  RuleMetric,
  RuleSeverity,
} from "../types/records";
import type { AssessmentTextKey } from "./assessmentTexts";
import { get_delivery_target, type DeliveryTargetProfile } from "./deliveryTargets";
import { check_export } from "./exportCheck";
import { is_lossy_format } from "../types/records";

// The technical assessment: fixed rules over one analysis and a delivery target give a score from
// 0 to 10, a status and the findings. Everything here is pure and synchronous.

export const APP_VERSION = "1.0.0";
export const SCORING_VERSION = "technical-score-1";
export const LEGACY_SCORING_VERSION = "legacy-1";

const MAX_LISTED_FINDINGS = 5;

export interface RuleInput {
  analysis: AudioAnalysisResult;
  audioInfo: AudioFileInfo | null | undefined;
  target: DeliveryTargetProfile;
}

export interface RuleOutcome {
  severity: RuleSeverity;
  messageKey: AssessmentTextKey;
  scoreImpact: number;
  actualValue: number | string | null;
  expected: string;
}

export interface AssessmentRule {
  id: string;
  metric: RuleMetric;
  rationale: string;
  evaluate: (input: RuleInput) => RuleOutcome | null;
}

export interface TechnicalAssessment {
  target: DeliveryTargetProfile;
  score: number;
  status: AssessmentStatus;
  statusKey: AssessmentTextKey;
  headlineKey: AssessmentTextKey;
  summaryKey: AssessmentTextKey;
  positives: string[];
  improvements: string[];
  triggeredRules: HistoryRuleResult[];
}

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);
const present = (value: number | null | undefined): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** Numbers inside the stored expected texts: shortest decimal form (-16, -0.8, 2). */
const short = (value: number) => String(value);

const range_text = (target: DeliveryTargetProfile) =>
  `${short(target.loudnessMinLufs)}..${short(target.loudnessMaxLufs)} LUFS`;
const ceiling_text = (target: DeliveryTargetProfile) => `<= ${short(target.truePeakMaxDbtp)} dBTP`;
const dynamics_text = (target: DeliveryTargetProfile) => `>= ${short(target.minimumDynamicsReferenceLu)} LU`;

const CLIPPING_SAMPLE_PEAK_DBFS = -0.05;
const STEREO_THRESHOLD = 0.2;
const RELEASE_SAMPLE_RATE = 44100;

function outcome(
  severity: RuleSeverity,
  messageKey: AssessmentTextKey,
  scoreImpact: number,
  actualValue: number | string | null,
  expected: string,
): RuleOutcome {
  return { severity, messageKey, scoreImpact, actualValue, expected };
}

/** The rules in their fixed order: the order of the findings and of the primary recommendation. */
export const ASSESSMENT_RULES: readonly AssessmentRule[] = Object.freeze([
  {
    id: "loudness-unavailable",
    metric: "integratedLufs",
    rationale: "A release-oriented score needs an integrated loudness measurement.",
    evaluate: ({ analysis, target }) =>
      present(analysis.integratedLufs)
        ? null
        : outcome("warning", "assessment.improvement.loudnessUnavailable", -1, null, range_text(target)),
  },
  {
    id: "loudness-too-quiet",
    metric: "integratedLufs",
    rationale: "Integrated loudness below the selected internal range is surfaced as a comparison prompt.",
    evaluate: ({ analysis: { integratedLufs: l }, target }) =>
      present(l) && l < target.loudnessMinLufs
        ? outcome(
            "warning",
            "assessment.improvement.loudnessTooQuiet",
            -clamp((target.loudnessMinLufs - l) / 2, 0.5, 2.5),
            l,
            range_text(target),
          )
        : null,
  },
  {
    id: "loudness-too-loud",
    metric: "integratedLufs",
    rationale: "Integrated loudness above the selected internal range can trigger normalization or reduce headroom.",
    evaluate: ({ analysis: { integratedLufs: l }, target }) =>
      present(l) && l > target.loudnessMaxLufs
        ? outcome(
            "warning",
            "assessment.improvement.loudnessTooLoud",
            -clamp((l - target.loudnessMaxLufs) / 2, 0.5, 2.5),
            l,
            range_text(target),
          )
        : null,
  },
  {
    id: "loudness-in-range",
    metric: "integratedLufs",
    rationale: "The measurement is inside the selected internal loudness reference range.",
    evaluate: ({ analysis: { integratedLufs: l }, target }) =>
      present(l) && l >= target.loudnessMinLufs && l <= target.loudnessMaxLufs
        ? outcome("positive", "assessment.positive.loudnessInRange", 0, l, range_text(target))
        : null,
  },
  {
    id: "clipping-risk",
    metric: "peaks",
    rationale: "A near-zero sample peak or non-negative true peak indicates a measurable clipping risk.",
    evaluate: ({ analysis: { samplePeakDbfs: sp, truePeakDbtp: tp } }) =>
      sp >= CLIPPING_SAMPLE_PEAK_DBFS || tp >= 0
        ? outcome(
            "critical",
            "assessment.improvement.clippingRisk",
            -3,
            tp,
            "sample peak < -0.05 dBFS and true peak < 0 dBTP",
          )
        : null,
  },
  {
    id: "true-peak-risk",
    metric: "peaks",
    rationale: "True Peak above the selected ceiling can reduce encoding headroom.",
    evaluate: ({ analysis: { samplePeakDbfs: sp, truePeakDbtp: tp }, target }) =>
      sp < CLIPPING_SAMPLE_PEAK_DBFS && tp < 0 && tp > target.truePeakMaxDbtp
        ? outcome(
            "warning",
            "assessment.improvement.truePeakRisk",
            -clamp(1 + (tp - target.truePeakMaxDbtp), 1, 2.5),
            tp,
            ceiling_text(target),
          )
        : null,
  },
  {
    id: "true-peak-safe",
    metric: "peaks",
    rationale: "True Peak is at or below the selected internal ceiling.",
    evaluate: ({ analysis: { samplePeakDbfs: sp, truePeakDbtp: tp }, target }) =>
      sp < CLIPPING_SAMPLE_PEAK_DBFS && tp <= target.truePeakMaxDbtp
        ? outcome("positive", "assessment.positive.truePeakSafe", 0, tp, ceiling_text(target))
        : null,
  },
  {
    id: "stereo-phase-critical",
    metric: "stereoCorrelation",
    rationale: "Negative correlation is a strong measurable prompt to verify mono compatibility.",
    evaluate: ({ analysis: { stereoCorrelation: c } }) =>
      present(c) && c < 0 ? outcome("critical", "assessment.improvement.stereoPhaseRisk", -2.5, c, ">= 0.20") : null,
  },
  {
    id: "stereo-phase-warning",
    metric: "stereoCorrelation",
    rationale: "Low positive correlation is an internal warning threshold, not a quality judgement.",
    evaluate: ({ analysis: { stereoCorrelation: c } }) =>
      present(c) && c >= 0 && c < STEREO_THRESHOLD
        ? outcome("warning", "assessment.improvement.stereoPhaseRisk", -1.5, c, ">= 0.20")
        : null,
  },
  {
    id: "stereo-stable",
    metric: "stereoCorrelation",
    rationale: "Correlation at or above the internal threshold shows no obvious measured phase conflict.",
    evaluate: ({ analysis: { stereoCorrelation: c } }) =>
      present(c) && c >= STEREO_THRESHOLD ? outcome("positive", "assessment.positive.stereoStable", 0, c, ">= 0.20") : null,
  },
  {
    id: "low-dynamics",
    metric: "loudnessRange",
    rationale: "The low-LRA threshold is a broad technical prompt and must be confirmed by listening.",
    evaluate: ({ analysis: { loudnessRangeLu: lra }, target }) =>
      present(lra) && lra < target.minimumDynamicsReferenceLu
        ? outcome("warning", "assessment.improvement.lowDynamics", -1, lra, dynamics_text(target))
        : null,
  },
  {
    id: "dynamic-range-healthy",
    metric: "loudnessRange",
    rationale: "LRA is at or above the broad internal warning threshold.",
    evaluate: ({ analysis: { loudnessRangeLu: lra }, target }) =>
      present(lra) && lra >= target.minimumDynamicsReferenceLu
        ? outcome("positive", "assessment.positive.dynamicRangeHealthy", 0, lra, dynamics_text(target))
        : null,
  },
  {
    id: "mp3-source",
    metric: "format",
    rationale: "Lossy source material is less suitable for a final master verification pass.",
    evaluate: ({ audioInfo }) =>
      audioInfo && is_lossy_format(audioInfo.format)
        ? outcome("warning", "assessment.improvement.mp3Source", -0.4, "mp3", "lossless source")
        : null,
  },
  {
    id: "lossless-source",
    metric: "format",
    rationale: "All currently supported non-MP3 formats are lossless containers.",
    evaluate: ({ audioInfo }) =>
      audioInfo && !is_lossy_format(audioInfo.format)
        ? outcome("positive", "assessment.positive.losslessSource", 0, audioInfo.format, "wav, aiff or flac")
        : null,
  },
  {
    id: "sample-rate-low",
    metric: "sampleRate",
    rationale: "Sample rates below 44.1 kHz are outside the current release-oriented baseline.",
    evaluate: ({ audioInfo }) =>
      audioInfo && present(audioInfo.sampleRate) && audioInfo.sampleRate < RELEASE_SAMPLE_RATE
        ? outcome("warning", "assessment.improvement.sampleRateLow", -0.8, audioInfo.sampleRate, ">= 44100 Hz")
        : null,
  },
]);

/** Every rule that triggers, in rule order, as the history stores it. */
export function evaluate_assessment_rules(input: RuleInput): HistoryRuleResult[] {
  const results: HistoryRuleResult[] = [];
  for (const rule of ASSESSMENT_RULES) {
    const answer = rule.evaluate(input);
    if (answer) {
      results.push({ id: rule.id, metric: rule.metric, rationale: rule.rationale, ...answer });
    }
  }
  return results;
}

function distinct_first(keys: string[]): string[] {
  return [...new Set(keys)].slice(0, MAX_LISTED_FINDINGS);
}

function positives_of(rules: readonly HistoryRuleResult[]): string[] {
  return distinct_first(rules.filter((rule) => rule.severity === "positive").map((rule) => rule.messageKey));
}

function improvements_of(rules: readonly HistoryRuleResult[]): string[] {
  return distinct_first(
    rules.filter((rule) => rule.severity === "warning" || rule.severity === "critical").map((rule) => rule.messageKey),
  );
}

function status_keys(status: AssessmentStatus) {
  return {
    statusKey: `assessment.status.${status}` as AssessmentTextKey,
    headlineKey: `assessment.headline.${status}` as AssessmentTextKey,
    summaryKey: `assessment.summary.${status}` as AssessmentTextKey,
  };
}

function as_status(value: string): AssessmentStatus {
  return value === "excellent" || value === "improve" || value === "needsWork" ? value : "needsWork";
}

export interface AssessAnalysisArgs {
  analysis: AudioAnalysisResult;
  audioInfo?: AudioFileInfo | null;
  targetId?: string;
}

/** Scores one analysis against a target: 10 plus the deductions in rule order, clamped, to one decimal. */
export function assess_analysis({ analysis, audioInfo = null, targetId = "streaming" }: AssessAnalysisArgs): TechnicalAssessment {
  const target = get_delivery_target(targetId);
  const triggeredRules = evaluate_assessment_rules({ analysis, audioInfo, target });
  let total = 10;
  for (const rule of triggeredRules) {
    total += rule.scoreImpact;
  }
  const score = Math.round(clamp(total, 0, 10) * 10) / 10;
  const critical = triggeredRules.some((rule) => rule.severity === "critical");
  const warning = triggeredRules.some((rule) => rule.severity === "warning");
  const status: AssessmentStatus =
    critical || score < 5.5 ? "needsWork" : warning || score < 8 ? "improve" : "excellent";
  return {
    target,
    score,
    status,
    ...status_keys(status),
    positives: positives_of(triggeredRules),
    improvements: improvements_of(triggeredRules),
    triggeredRules,
  };
}

/** The record `add_analysis_history_entry` stores for a fresh check. */
export function build_history_entry(
  info: AudioFileInfo,
  analysis: AudioAnalysisResult,
  assessment: TechnicalAssessment,
): NewAnalysisHistoryEntry {
  return {
    path: info.path,
    fileName: info.fileName,
    format: info.format,
    targetId: assessment.target.id,
    score: assessment.score,
    status: assessment.status,
    analysis,
    fileInfo: info,
    triggeredRules: assessment.triggeredRules,
    primaryRecommendationKey: assessment.improvements[0] ?? null,
    exportCheck: check_export(info, assessment.target),
    appVersion: APP_VERSION,
    scoringVersion: SCORING_VERSION,
  };
}

/**
 * The assessment of a stored entry, never re-scored: its stored score and status always show. A
 * legacy entry (or one without stored rules) takes its lists from the fallback; without a fallback
 * there is nothing to show.
 */
export function restore_stored_assessment(
  entry: AnalysisHistoryEntry,
  fallback: TechnicalAssessment | null | undefined,
): TechnicalAssessment | null {
  const status = as_status(entry.status);
  const rules = entry.triggeredRules ?? [];
  if (entry.scoringVersion === LEGACY_SCORING_VERSION || rules.length === 0) {
    return fallback ? { ...fallback, score: entry.score, status, ...status_keys(status) } : null;
  }
  let improvements = improvements_of(rules);
  const primary = entry.primaryRecommendationKey;
  if (primary) {
    improvements = [primary, ...improvements.filter((key) => key !== primary)].slice(0, MAX_LISTED_FINDINGS);
  }
  return {
    target: get_delivery_target(entry.targetId),
    score: entry.score,
    status,
    ...status_keys(status),
    positives: positives_of(rules),
    improvements,
    triggeredRules: rules,
  };
}

/** The entry's stored file facts, or facts rebuilt from the entry and its analysis. */
export function history_entry_file_info(entry: AnalysisHistoryEntry): AudioFileInfo {
  if (entry.fileInfo) {
    return entry.fileInfo;
  }
  const label = entry.format.toUpperCase();
  return {
    path: entry.path,
    fileName: entry.fileName,
    extension: entry.format,
    format: entry.format,
    formatLabel: label,
    codec: label,
    fileSizeBytes: 0,
    durationSeconds: entry.analysis?.durationSeconds ?? null,
    sampleRate: entry.analysis?.sampleRate ?? null,
    channels: entry.analysis?.channels ?? null,
    bitDepth: null,
    sampleFrames: entry.analysis?.sampleFrames ?? null,
  };
}

/** The previous check of the same path and target in a newest-first history, or none. */
export function find_previous_entry(
  history: readonly AnalysisHistoryEntry[],
  entry: AnalysisHistoryEntry,
): AnalysisHistoryEntry | null {
  const index = history.findIndex((candidate) => candidate.id === entry.id);
  const older = index < 0 ? history : history.slice(index + 1);
  return older.find((candidate) => candidate.path === entry.path && candidate.targetId === entry.targetId) ?? null;
}

/**
 * The previous check of every entry of a history (newest first), as `find_previous_entry` finds it, in one
 * pass over the list: the entry's id to the older entry of the same path and target, or null.
 */
export function previous_entries(history: readonly AnalysisHistoryEntry[]): Map<string, AnalysisHistoryEntry | null> {
  const previous = new Map<string, AnalysisHistoryEntry | null>();
  // Walking from the oldest, the last entry seen of a path and target is the nearest older one.
  const latestOlder = new Map<string, AnalysisHistoryEntry>();
  for (let index = history.length - 1; index >= 0; index -= 1) {
    const entry = history[index];
    const key = JSON.stringify([entry.path, entry.targetId]);
    // An id seen twice keeps the answer of its first place in the list, as findIndex does.
    previous.set(entry.id, latestOlder.get(key) ?? null);
    latestOlder.set(key, entry);
  }
  return previous;
}

export type HistoryMetricId = "score" | "loudness" | "truePeak" | "dynamics" | "stereo";

export interface HistoryMetricDelta {
  id: HistoryMetricId;
  previous: number;
  current: number;
  delta: number;
  decimals: number;
  suffix: string;
}

type EntryValues = Pick<AnalysisHistoryEntry, "score" | "analysis">;

const deltaRows: readonly [HistoryMetricId, (entry: EntryValues) => number | null | undefined, number, string][] = [
  ["score", (entry) => entry.score, 1, ""],
  ["loudness", (entry) => entry.analysis?.integratedLufs, 1, " LUFS"],
  ["truePeak", (entry) => entry.analysis?.truePeakDbtp, 2, " dBTP"],
  ["dynamics", (entry) => entry.analysis?.loudnessRangeLu, 1, " LU"],
  ["stereo", (entry) => entry.analysis?.stereoCorrelation, 2, ""],
];

/** Previous-to-current rows; a row missing on either side is left out. */
export function history_entry_deltas(current: EntryValues, previous: EntryValues): HistoryMetricDelta[] {
  const rows: HistoryMetricDelta[] = [];
  for (const [id, read, decimals, suffix] of deltaRows) {
    const now = read(current);
    const before = read(previous);
    if (present(now) && present(before)) {
      rows.push({ id, previous: before, current: now, delta: now - before, decimals, suffix });
    }
  }
  return rows;
}

export type ScoreTrend = "better" | "same" | "lower";

/** A score change of at most 0.05 either way counts as the same. */
export function score_trend(current: Pick<AnalysisHistoryEntry, "score">, previous: Pick<AnalysisHistoryEntry, "score">): ScoreTrend {
  // Compared in ten-thousandths so that 6.65 - 6.6 reads as the 0.05 it is, not as 0.0500000000000007.
  const difference = Math.round((current.score - previous.score) * 10000);
  if (difference > 500) return "better";
  if (difference < -500) return "lower";
  return "same";
}

/** The guidance sentence for an improvement, or none for keys without one. */
export function improvement_guidance(
  key: string,
  analysis: AudioAnalysisResult,
  target: DeliveryTargetProfile,
  language: AppLanguage | string,
): string | undefined {
  const l = analysis.integratedLufs;
  const band = `${short(target.loudnessMinLufs)}…${short(target.loudnessMaxLufs)}`;
  switch (key) {
    case "assessment.improvement.loudnessTooQuiet":
      return present(l)
        ? translate(language, "analyzer.guidance.raiseLoudness", {
            amount: fixed_decimal(Math.max(0.1, target.loudnessMinLufs - l), 1),
            current: fixed_decimal(l, 1),
            target: band,
          })
        : undefined;
    case "assessment.improvement.loudnessTooLoud":
      return present(l)
        ? translate(language, "analyzer.guidance.lowerLoudness", {
            amount: fixed_decimal(Math.max(0.1, l - target.loudnessMaxLufs), 1),
            current: fixed_decimal(l, 1),
            target: band,
          })
        : undefined;
    case "assessment.improvement.truePeakRisk":
    case "assessment.improvement.clippingRisk":
      return translate(language, "analyzer.guidance.lowerPeak", {
        amount: fixed_decimal(Math.max(0.1, analysis.truePeakDbtp - target.truePeakMaxDbtp), 1),
        current: fixed_decimal(analysis.truePeakDbtp, 2),
        target: fixed_decimal(target.truePeakMaxDbtp, 1),
      });
    case "assessment.improvement.lowDynamics":
      return present(analysis.loudnessRangeLu)
        ? translate(language, "analyzer.guidance.dynamics", {
            current: fixed_decimal(analysis.loudnessRangeLu, 1),
            target: fixed_decimal(target.minimumDynamicsReferenceLu, 1),
          })
        : undefined;
    case "assessment.improvement.stereoPhaseRisk":
      return present(analysis.stereoCorrelation)
        ? translate(language, "analyzer.guidance.stereo", {
            current: fixed_decimal(analysis.stereoCorrelation, 2),
            target: "0.20",
          })
        : undefined;
    default:
      return undefined;
  }
}

export type TargetMetricId = "loudness" | "truePeak" | "dynamics" | "stereo";
export type TargetMetricStatus = "ok" | "attention" | "unavailable";

export interface TargetMetricRow {
  id: TargetMetricId;
  label: string;
  current: string;
  target: string;
  status: TargetMetricStatus;
  help: string;
}

export interface TargetMetricGauge extends TargetMetricRow {
  markerPercent: number | null;
  targetStartPercent: number;
  targetEndPercent: number;
}

function row_status(value: number | null, ok: (value: number) => boolean): TargetMetricStatus {
  return present(value) ? (ok(value) ? "ok" : "attention") : "unavailable";
}

/** The four measurements against the target, as finished texts. */
export function target_metric_rows(
  analysis: AudioAnalysisResult,
  target: DeliveryTargetProfile,
  language: AppLanguage | string,
): TargetMetricRow[] {
  const { integratedLufs: l, truePeakDbtp: tp, loudnessRangeLu: lra, stereoCorrelation: c } = analysis;
  const row = (id: TargetMetricId, label: TextKey, help: TextKey, current: string, targetText: string, status: TargetMetricStatus) => ({
    id,
    label: translate(language, label),
    current,
    target: targetText,
    status,
    help: translate(language, help),
  });
  return [
    row(
      "loudness",
      "analyzer.integratedLufs",
      "analyzer.help.lufs",
      format_measurement(l, 2, " LUFS"),
      `${short(target.loudnessMinLufs)}…${short(target.loudnessMaxLufs)} LUFS`,
      row_status(l, (value) => value >= target.loudnessMinLufs && value <= target.loudnessMaxLufs),
    ),
    row(
      "truePeak",
      "analyzer.truePeak",
      "analyzer.help.truePeak",
      format_measurement(tp, 2, " dBTP"),
      `≤ ${fixed_decimal(target.truePeakMaxDbtp, 1)} dBTP`,
      row_status(tp, (value) => value <= target.truePeakMaxDbtp),
    ),
    row(
      "dynamics",
      "analyzer.loudnessRange",
      "analyzer.help.lra",
      format_measurement(lra, 2, " LU"),
      `≥ ${fixed_decimal(target.minimumDynamicsReferenceLu, 1)} LU`,
      row_status(lra, (value) => value >= target.minimumDynamicsReferenceLu),
    ),
    row(
      "stereo",
      "analyzer.stereoCorrelation",
      "analyzer.help.stereo",
      format_measurement(c, 2),
      "≥ 0.20",
      row_status(c, (value) => value >= STEREO_THRESHOLD),
    ),
  ];
}

function position(value: number | null | undefined, low: number, high: number): number | null {
  return present(value) ? clamp(((value - low) / (high - low)) * 100, 0, 100) : null;
}

/** The rows with their positions on fixed scales, for the measured map. */
export function target_metric_gauges(
  analysis: AudioAnalysisResult,
  target: DeliveryTargetProfile,
  language: AppLanguage | string,
): TargetMetricGauge[] {
  const scales: Record<TargetMetricId, [number | null, number, number, number, number]> = {
    loudness: [analysis.integratedLufs, -30, -5, target.loudnessMinLufs, target.loudnessMaxLufs],
    truePeak: [analysis.truePeakDbtp, -6, 1, -6, target.truePeakMaxDbtp],
    dynamics: [analysis.loudnessRangeLu, 0, 20, target.minimumDynamicsReferenceLu, 20],
    stereo: [analysis.stereoCorrelation, -1, 1, STEREO_THRESHOLD, 1],
  };
  return target_metric_rows(analysis, target, language).map((row) => {
    const [value, low, high, bandStart, bandEnd] = scales[row.id];
    return {
      ...row,
      markerPercent: position(value, low, high),
      targetStartPercent: position(bandStart, low, high) ?? 0,
      targetEndPercent: position(bandEnd, low, high) ?? 100,
    };
  });
}
