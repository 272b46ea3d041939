// The deep check of an imported JSON backup, done in the interface before anything reaches the backend.
// Checks run in a fixed order and the first failure ends the import with its message.

import { has_assessment_text } from "../assessmentTexts";
import { is_delivery_target_id } from "../deliveryTargets";
import { has_text_key } from "../../i18n/translate";
import {
  ASSESSMENT_STATUSES,
  AUDIO_FORMATS,
  EXPORT_CHECK_STATUSES,
  EXPORT_FINDING_CATEGORIES,
  EXPORT_FINDING_SEVERITIES,
  HISTORY_RULE_SEVERITIES,
  ISSUE_MARKER_KINDS,
  ISSUE_MARKER_SEVERITIES,
  KEY_TONICS,
  LOOP_INSPECTION_STATUSES,
  MUSICAL_MODES,
  RULE_METRICS,
  type AnalysisHistoryEntry,
} from "../../types/records";
import {
  ANALYSIS_REPORT_SCHEMA_VERSION,
  ANALYSIS_REPORT_TYPE,
  LEGACY_ANALYSIS_REPORT_TYPE,
  type AnalysisJsonReport,
} from "./reportJson";

export type AnalysisJsonReportValidationCode = "invalid" | "unsupportedVersion";

export class AnalysisJsonReportValidationError extends Error {
  readonly code: AnalysisJsonReportValidationCode;

  constructor(message: string, code: AnalysisJsonReportValidationCode = "invalid") {
    super(message);
    this.name = "AnalysisJsonReportValidationError";
    this.code = code;
  }
}

/** Largest imported text, in UTF-16 code units, checked before parsing. */
export const MAX_IMPORTED_REPORT_LENGTH = 2_097_152;

const PRIVACY_MESSAGE = "The JSON report local path does not match its privacy setting.";

type Json = Record<string, unknown>;

const is_object = (value: unknown): value is Json => typeof value === "object" && value !== null && !Array.isArray(value);
const is_number = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
const is_integer = (value: unknown): value is number =>
  typeof value === "number" && Number.isSafeInteger(value) && value >= 0;
const is_positive_integer = (value: unknown): boolean => is_integer(value) && (value as number) > 0;
const is_text = (value: unknown, max: number): value is string => typeof value === "string" && value.length <= max;
const is_filled = (value: unknown, max: number): value is string => is_text(value, max) && value.trim() !== "";
const in_range = (value: unknown, low: number, high: number): boolean => is_number(value) && value >= low && value <= high;
const at_least = (value: unknown, low: number): boolean => is_number(value) && value >= low;
const is_one_of = (value: unknown, allowed: readonly string[]): boolean => typeof value === "string" && allowed.includes(value);
const number_or_null = (value: unknown): boolean => value === null || is_number(value);
const has = (record: Json, key: string): boolean => Object.prototype.hasOwnProperty.call(record, key);

function check(condition: boolean, message: string, code: AnalysisJsonReportValidationCode = "invalid"): asserts condition {
  if (!condition) throw new AnalysisJsonReportValidationError(message, code);
}

/** A list that may be missing; present, it must be an array of at most `max` items. */
function optional_list(record: Json, key: string, max: number, message: string): unknown[] {
  if (!has(record, key) || record[key] === undefined) return [];
  const value = record[key];
  check(Array.isArray(value) && value.length <= max, message);
  return value;
}

function span_ok(point: Json, duration: number): boolean {
  return (
    at_least(point.startSeconds, 0) &&
    is_number(point.endSeconds) &&
    (point.endSeconds as number) >= (point.startSeconds as number) &&
    (point.endSeconds as number) <= duration + 0.01
  );
}

function check_entry_metadata(entry: Json): void {
  check(
    is_filled(entry.id, 512) &&
      is_filled(entry.fileName, 1024) &&
      is_one_of(entry.format, AUDIO_FORMATS) &&
      typeof entry.targetId === "string" &&
      is_delivery_target_id(entry.targetId) &&
      is_one_of(entry.status, ASSESSMENT_STATUSES) &&
      in_range(entry.score, 0, 10) &&
      is_integer(entry.createdAtMs) &&
      is_filled(entry.appVersion, 128) &&
      is_filled(entry.scoringVersion, 128),
    "The JSON report entry metadata is invalid.",
  );
}

function path_matches_privacy(path: unknown, included: boolean): boolean {
  return included ? is_filled(path, 32_768) : path === null;
}

function check_analysis(analysis: Json): void {
  check(
    is_positive_integer(analysis.sampleRate) &&
      is_positive_integer(analysis.channels) &&
      is_positive_integer(analysis.truePeakOversamplingFactor) &&
      is_integer(analysis.sampleFrames) &&
      at_least(analysis.durationSeconds, 0) &&
      ["samplePeak", "samplePeakDbfs", "rms", "rmsDbfs", "truePeak", "truePeakDbtp"].every((key) => is_number(analysis[key])) &&
      ["integratedLufs", "loudnessRangeLu", "stereoCorrelation"].every((key) => has(analysis, key) && number_or_null(analysis[key])),
    "The JSON report analysis values are invalid.",
  );
  const duration = analysis.durationSeconds as number;

  const overview = optional_list(analysis, "overview", 180, "The JSON report audio overview is invalid.");
  for (const point of overview) {
    check(
      is_object(point) && span_ok(point, duration) && is_number(point.peakDbfs) && is_number(point.rmsDbfs),
      "The JSON report audio overview point is invalid.",
    );
  }

  const markers = optional_list(analysis, "issueMarkers", 48, "The JSON report issue markers are invalid.");
  for (const marker of markers) {
    check(
      is_object(marker) &&
        is_one_of(marker.kind, ISSUE_MARKER_KINDS) &&
        is_one_of(marker.severity, ISSUE_MARKER_SEVERITIES) &&
        span_ok(marker, duration) &&
        has(marker, "value") &&
        number_or_null(marker.value) &&
        has(marker, "threshold") &&
        number_or_null(marker.threshold),
      "The JSON report issue marker is invalid.",
    );
  }

  if (analysis.musicalAnalysis !== undefined && analysis.musicalAnalysis !== null) {
    check_musical(analysis.musicalAnalysis, duration);
  }
}

function check_tempo(bpm: unknown): boolean {
  if (bpm === null) return true;
  return (
    is_object(bpm) &&
    in_range(bpm.value, 40, 240) &&
    in_range(bpm.confidence, 0, 1) &&
    Array.isArray(bpm.alternatives) &&
    bpm.alternatives.length <= 2 &&
    bpm.alternatives.every((value) => in_range(value, 40, 240))
  );
}

function check_key(key: unknown): boolean {
  if (key === null) return true;
  if (!is_object(key)) return false;
  const alternative = key.alternative;
  return (
    is_one_of(key.tonic, KEY_TONICS) &&
    is_one_of(key.mode, MUSICAL_MODES) &&
    in_range(key.confidence, 0, 1) &&
    has(key, "alternative") &&
    (alternative === null ||
      (is_object(alternative) && is_one_of(alternative.tonic, KEY_TONICS) && is_one_of(alternative.mode, MUSICAL_MODES)))
  );
}

function check_loop(loop: Json): boolean {
  const integer_or_null = (value: unknown, max: number) => value === null || (is_integer(value) && value <= max);
  const measure_or_null = (value: unknown) => value === null || at_least(value, 0);
  return (
    is_one_of(loop.status, LOOP_INSPECTION_STATUSES) &&
    has(loop, "nearestBeats") &&
    integer_or_null(loop.nearestBeats, 1000) &&
    has(loop, "nearestBars") &&
    integer_or_null(loop.nearestBars, 250) &&
    has(loop, "timingDriftMs") &&
    measure_or_null(loop.timingDriftMs) &&
    has(loop, "timingToleranceMs") &&
    measure_or_null(loop.timingToleranceMs) &&
    at_least(loop.boundaryDiscontinuity, 0) &&
    is_number(loop.boundaryThreshold) &&
    (loop.boundaryThreshold as number) > 0 &&
    typeof loop.boundaryRisk === "boolean"
  );
}

function segment_span_ok(segment: Json, analyzed: number): boolean {
  return (
    in_range(segment.startSeconds, 0, analyzed) &&
    in_range(segment.endSeconds, 0, analyzed + 0.01) &&
    (segment.endSeconds as number) >= (segment.startSeconds as number)
  );
}

function check_musical(value: unknown, duration: number): void {
  const message = "The JSON report musical analysis is invalid.";
  check(is_object(value), message);
  const musical = value;
  check(in_range(musical.analyzedSeconds, 0, Math.min(duration, 180) + 0.01) && is_object(musical.loopInspector), message);
  const analyzed = musical.analyzedSeconds as number;
  check(has(musical, "bpm") && check_tempo(musical.bpm), "The JSON report BPM estimate is invalid.");
  check(has(musical, "key") && check_key(musical.key), "The JSON report key estimate is invalid.");
  check(check_loop(musical.loopInspector as Json), "The JSON report loop inspection is invalid.");

  const energy = musical.energyProfile;
  if (energy !== undefined && energy !== null) {
    check(
      is_object(energy) &&
        Array.isArray(energy.segments) &&
        energy.segments.length >= 1 &&
        energy.segments.length <= 12 &&
        in_range(energy.dynamicRangeDb, 0, 120) &&
        is_integer(energy.peakSegmentIndex) &&
        (energy.peakSegmentIndex as number) < energy.segments.length,
      "The JSON report energy profile is invalid.",
    );
    for (const segment of energy.segments as unknown[]) {
      check(
        is_object(segment) &&
          segment_span_ok(segment, analyzed) &&
          in_range(segment.rmsDbfs, -120, 0) &&
          in_range(segment.relativeEnergy, 0, 1),
        "The JSON report energy profile segment is invalid.",
      );
    }
  }

  const transients = musical.transientProfile;
  if (transients !== undefined && transients !== null) {
    check(
      is_object(transients) &&
        Array.isArray(transients.segments) &&
        transients.segments.length >= 1 &&
        transients.segments.length <= 12 &&
        in_range(transients.eventsPerSecond, 0, 100) &&
        is_integer(transients.totalEvents) &&
        (transients.totalEvents as number) <= 20_000,
      "The JSON report transient profile is invalid.",
    );
    let sum = 0;
    for (const segment of transients.segments as unknown[]) {
      check(
        is_object(segment) &&
          segment_span_ok(segment, analyzed) &&
          is_integer(segment.eventCount) &&
          (segment.eventCount as number) <= 20_000 &&
          in_range(segment.relativeDensity, 0, 1),
        "The JSON report transient profile segment is invalid.",
      );
      sum += segment.eventCount as number;
    }
    check(sum === transients.totalEvents, "The JSON report transient profile total is invalid.");
  }
}

function check_file_info(entry: Json, included: boolean): void {
  check(has(entry, "fileInfo") && (entry.fileInfo === null || is_object(entry.fileInfo)), "The JSON report file metadata is invalid.");
  const info = entry.fileInfo;
  if (info === null) return;
  check(has(info, "path") && path_matches_privacy(info.path, included), PRIVACY_MESSAGE);
  check(info.path === entry.path, "The JSON report paths do not match.");
  const positive_or_null = (value: unknown) => value === null || is_positive_integer(value);
  check(
    is_filled(info.fileName, 1024) &&
      is_filled(info.extension, 32) &&
      info.format === entry.format &&
      is_filled(info.formatLabel, 128) &&
      is_text(info.codec, 256) &&
      is_integer(info.fileSizeBytes) &&
      has(info, "durationSeconds") &&
      (info.durationSeconds === null || at_least(info.durationSeconds, 0)) &&
      has(info, "sampleRate") &&
      positive_or_null(info.sampleRate) &&
      has(info, "channels") &&
      positive_or_null(info.channels) &&
      has(info, "bitDepth") &&
      positive_or_null(info.bitDepth) &&
      has(info, "sampleFrames") &&
      (info.sampleFrames === null || is_integer(info.sampleFrames)),
    "The JSON report file metadata values are invalid.",
  );
}

function check_rules(entry: Json): void {
  const rules = entry.triggeredRules;
  check(Array.isArray(rules) && rules.length <= 100, "The JSON report rules are invalid.");
  for (const rule of rules) {
    check(
      is_object(rule) &&
        is_filled(rule.id, 512) &&
        is_one_of(rule.metric, RULE_METRICS) &&
        is_one_of(rule.severity, HISTORY_RULE_SEVERITIES) &&
        typeof rule.messageKey === "string" &&
        has_assessment_text(rule.messageKey) &&
        is_number(rule.scoreImpact) &&
        has(rule, "actualValue") &&
        (rule.actualValue === null || is_number(rule.actualValue) || is_text(rule.actualValue, 4096)) &&
        is_text(rule.expected, 4096) &&
        is_text(rule.rationale, 8192),
      "The JSON report contains an invalid assessment rule.",
    );
  }
}

function check_export(entry: Json): void {
  const message = "The JSON report Export Checker result is invalid.";
  check(has(entry, "exportCheck"), message);
  const exportCheck = entry.exportCheck;
  if (exportCheck === null) return;
  check(
    is_object(exportCheck) &&
      is_one_of(exportCheck.status, EXPORT_CHECK_STATUSES) &&
      is_integer(exportCheck.passedCount) &&
      is_integer(exportCheck.warningCount) &&
      Array.isArray(exportCheck.findings) &&
      exportCheck.findings.length <= 100,
    message,
  );
  for (const finding of exportCheck.findings as unknown[]) {
    check(
      is_object(finding) &&
        is_filled(finding.id, 512) &&
        is_one_of(finding.category, EXPORT_FINDING_CATEGORIES) &&
        is_one_of(finding.severity, EXPORT_FINDING_SEVERITIES) &&
        typeof finding.messageKey === "string" &&
        has_text_key(finding.messageKey) &&
        is_object(finding.replacements) &&
        Object.entries(finding.replacements).every(([key, value]) => key.length <= 256 && is_text(value, 4096)),
      "The JSON report contains an invalid Export Checker finding.",
    );
  }
}

/** The backup read from `text`, checked field by field, with its kind set to the current one. */
export function validate_imported_report(text: string): AnalysisJsonReport {
  check(typeof text === "string" && text.trim() !== "" && text.length <= MAX_IMPORTED_REPORT_LENGTH, "The JSON report is empty or too large.");
  let root: unknown;
  try {
    root = JSON.parse(text);
  } catch {
    throw new AnalysisJsonReportValidationError("The JSON report is not valid JSON.");
  }
  check(is_object(root), "The JSON report root must be an object.");
  check(
    root.reportSchemaVersion === ANALYSIS_REPORT_SCHEMA_VERSION,
    "The JSON report schema version is not supported.",
    "unsupportedVersion",
  );
  check(
    root.reportType === ANALYSIS_REPORT_TYPE || root.reportType === LEGACY_ANALYSIS_REPORT_TYPE,
    "The JSON report type is invalid.",
  );
  check(is_integer(root.exportedAtMs) && is_object(root.privacy), "The JSON report metadata is invalid.");
  const privacy = root.privacy as Json;
  check(typeof privacy.localPathIncluded === "boolean", "The JSON report privacy metadata is invalid.");
  const included = privacy.localPathIncluded;
  check(is_object(root.entry), "The JSON report entry is missing.");
  const entry = root.entry;

  check_entry_metadata(entry);
  check(has(entry, "path") && path_matches_privacy(entry.path, included), PRIVACY_MESSAGE);
  check(is_object(entry.analysis), "The JSON report analysis is missing.");
  check_analysis(entry.analysis);
  check_file_info(entry, included);
  check_rules(entry);
  check(
    has(entry, "primaryRecommendationKey") &&
      (entry.primaryRecommendationKey === null ||
        (typeof entry.primaryRecommendationKey === "string" && has_assessment_text(entry.primaryRecommendationKey))),
    "The JSON report recommendation key is invalid.",
  );
  check_export(entry);

  return { ...(root as unknown as AnalysisJsonReport), reportType: ANALYSIS_REPORT_TYPE };
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/** The stand-in path of an entry that left without its local path: never a file on disk. */
export function report_placeholder_path(entry: Pick<AnalysisHistoryEntry, "fileName">): string {
  // Cut in UTF-16 code units, but never through a surrogate pair: half of one cannot be encoded.
  const head = (entry.fileName ?? "").slice(0, 200);
  const safe = (/[\uD800-\uDBFF]$/.test(head) ? head.slice(0, -1) : head).replace(LONE_SURROGATE, "\uFFFD");
  return `sonvira-report://${safe === "" ? "imported-track" : encodeURIComponent(safe)}`;
}

/** The entry to hand to the history import: its path kept, or the placeholder when it left without one. */
export function imported_report_entry(report: AnalysisJsonReport): AnalysisHistoryEntry {
  const entry = report.entry;
  const path = entry.path ?? report_placeholder_path(entry);
  return {
    ...entry,
    path,
    fileInfo: entry.fileInfo ? { ...entry.fileInfo, path } : null,
  } as AnalysisHistoryEntry;
}
