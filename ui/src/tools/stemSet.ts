import type { AudioAnalysisResult, AudioFileInfo } from "../types/records";

// Stem Set Check: header facts and start/end facts of each stem compared with one baseline stem.

export type StemFileStatus = "pending" | "inspecting" | "ready" | "analyzing" | "success" | "error" | "cancelled";

export interface StemBoundaries {
  /** Seconds, rounded to 0.001. */
  leadingSilenceSeconds: number;
  abruptStart: boolean;
  abruptEnd: boolean;
}

export interface StemFileRecord {
  path: string;
  fileName: string;
  status: StemFileStatus;
  progress: number;
  metadata: AudioFileInfo | null;
  boundaries: StemBoundaries | null;
  /** Shown in the Result cell; empty for none. */
  error: string;
}

export type StemIssueKind =
  | "unavailable"
  | "sampleRate"
  | "bitDepthUnknown"
  | "bitDepth"
  | "channels"
  | "durationUnknown"
  | "duration"
  | "sampleFramesUnknown"
  | "sampleFrames"
  | "leadingSilence"
  | "abruptStart"
  | "abruptEnd";

export interface StemIssue {
  kind: StemIssueKind;
  severity: "warning" | "info";
  /** This file minus the baseline: seconds for duration and leading silence, frames for sample frames. */
  delta?: number;
}

export type StemSetStatus = "compatible" | "attention" | "incomplete";

export interface StemSetSummary {
  status: StemSetStatus;
  checked: number;
  differences: number;
  boundaryWarnings: number;
  unavailable: number;
}

export const STEM_FILE_LIMIT = 32;
export const STEM_TOTAL_DURATION_LIMIT_SECONDS = 7200;
export const STEM_LEADING_SILENCE_TOLERANCE_SECONDS = 0.01;
export const STEM_INSPECTION_SHARE = 0.2;

export const DIFFERENCE_KINDS: ReadonlySet<StemIssueKind> = new Set([
  "sampleRate",
  "bitDepth",
  "channels",
  "duration",
  "sampleFrames",
  "leadingSilence",
]);
export const BOUNDARY_KINDS: ReadonlySet<StemIssueKind> = new Set(["leadingSilence", "abruptStart", "abruptEnd"]);

export function pending_stem_record(path: string, fileName: string): StemFileRecord {
  return { path, fileName, status: "pending", progress: 0, metadata: null, boundaries: null, error: "" };
}

export function stem_job_id(runKey: string, index: number): string {
  return `stem-set-${runKey}-${index}`;
}

/** The start and end facts of one analysis, from its issue markers. */
export function extract_stem_boundaries(analysis: Pick<AudioAnalysisResult, "issueMarkers"> | null | undefined): StemBoundaries {
  const markers = analysis?.issueMarkers ?? [];
  let silence = 0;
  for (const marker of markers) {
    if (marker.kind === "leadingSilence" && Number.isFinite(marker.endSeconds)) silence = Math.max(silence, marker.endSeconds);
  }
  return {
    leadingSilenceSeconds: Math.round(silence * 1000) / 1000,
    abruptStart: markers.some((marker) => marker.kind === "abruptStart"),
    abruptEnd: markers.some((marker) => marker.kind === "abruptEnd"),
  };
}

/** How far a duration may differ from the baseline's: two samples of its rate, at least 2 ms. */
export function stem_duration_tolerance(baseline: Pick<AudioFileInfo, "sampleRate"> | null): number {
  const rate = baseline?.sampleRate;
  return typeof rate === "number" && rate > 0 ? Math.max(0.002, 2 / rate) : 0.002;
}

/** The issues of `record` against `baseline`, in a fixed order; the baseline is checked against itself too. */
export function compare_stem_to_baseline(record: StemFileRecord, baseline: StemFileRecord | null): StemIssue[] {
  const e = record.metadata;
  const b = baseline?.metadata ?? null;
  if (!e || !b || !baseline) return [{ kind: "unavailable", severity: "info" }];
  const same = record.path === baseline.path;
  const issues: StemIssue[] = [];
  const warn = (kind: StemIssueKind, delta?: number) =>
    issues.push(delta === undefined ? { kind, severity: "warning" } : { kind, severity: "warning", delta });
  const info = (kind: StemIssueKind) => issues.push({ kind, severity: "info" });

  if (!same && e.sampleRate !== b.sampleRate) warn("sampleRate");
  if (e.bitDepth === null || b.bitDepth === null) info("bitDepthUnknown");
  else if (!same && e.bitDepth !== b.bitDepth) warn("bitDepth");
  if (!same && e.channels !== b.channels) warn("channels");
  if (e.durationSeconds === null || b.durationSeconds === null) info("durationUnknown");
  else if (!same) {
    const delta = e.durationSeconds - b.durationSeconds;
    if (Math.abs(delta) > stem_duration_tolerance(b)) warn("duration", delta);
  }
  if (e.sampleFrames === null || b.sampleFrames === null) info("sampleFramesUnknown");
  else if (!same && e.sampleRate === b.sampleRate && e.sampleFrames !== b.sampleFrames) {
    warn("sampleFrames", e.sampleFrames - b.sampleFrames);
  }
  if (record.boundaries && baseline.boundaries && !same) {
    const delta = record.boundaries.leadingSilenceSeconds - baseline.boundaries.leadingSilenceSeconds;
    if (Math.abs(delta) > STEM_LEADING_SILENCE_TOLERANCE_SECONDS) warn("leadingSilence", delta);
  }
  if (record.boundaries?.abruptStart) warn("abruptStart");
  if (record.boundaries?.abruptEnd) warn("abruptEnd");
  return issues;
}

export function summarize_stem_set(records: readonly StemFileRecord[], baselinePath: string): StemSetSummary {
  const baseline = records.find((record) => record.path === baselinePath) ?? null;
  let checked = 0;
  let differences = 0;
  let boundaryWarnings = 0;
  let unavailable = 0;
  for (const record of records) {
    if (record.status !== "success") {
      unavailable += 1;
      continue;
    }
    checked += 1;
    const issues = compare_stem_to_baseline(record, baseline);
    if (issues.some((issue) => DIFFERENCE_KINDS.has(issue.kind))) differences += 1;
    if (issues.some((issue) => BOUNDARY_KINDS.has(issue.kind))) boundaryWarnings += 1;
    if (issues.some((issue) => issue.severity === "info")) unavailable += 1;
  }
  const status: StemSetStatus =
    checked < 2 || unavailable > 0 ? "incomplete" : differences > 0 || boundaryWarnings > 0 ? "attention" : "compatible";
  return { status, checked, differences, boundaryWarnings, unavailable };
}

/** One stem that does not simply match its baseline, with what the Result cell says about it. */
export interface StemFinding {
  path: string;
  fileName: string;
  /** The file's own error (it could not be read or analysed); empty for none. */
  error: string;
  /** The issues against the baseline when there is no error. */
  issues: StemIssue[];
  /** True for a file whose check was cancelled before it ended. */
  cancelled: boolean;
}

/**
 * The stems the verdict is about, in the table's order: every file with an error, every file with an
 * issue against the baseline (the baseline's own boundary warnings included) and every cancelled file.
 * The summary names them with their reasons, so the verdict does not depend on the table's scrolling.
 */
export function stem_set_findings(records: readonly StemFileRecord[], baselinePath: string): StemFinding[] {
  const baseline = records.find((record) => record.path === baselinePath) ?? null;
  const findings: StemFinding[] = [];
  for (const record of records) {
    const issues = record.error === "" ? compare_stem_to_baseline(record, baseline) : [];
    const cancelled = record.status === "cancelled";
    if (record.error === "" && issues.length === 0 && !cancelled) continue;
    findings.push({ path: record.path, fileName: record.fileName, error: record.error, issues, cancelled });
  }
  return findings;
}

/** The known durations added up; an unknown one counts as nothing. */
export function total_known_duration(records: readonly StemFileRecord[]): number {
  return records.reduce((sum, record) => sum + (record.metadata?.durationSeconds ?? 0), 0);
}

/** The overall progress of a running check: inspection takes the first fifth, analysis the rest. */
export function stem_inspection_progress(settled: number, total: number): number {
  return total > 0 ? (settled / total) * STEM_INSPECTION_SHARE : 0;
}

export function stem_analysis_progress(settled: number, total: number): number {
  return total > 0 ? Math.min(1, STEM_INSPECTION_SHARE + (settled / total) * (1 - STEM_INSPECTION_SHARE)) : STEM_INSPECTION_SHARE;
}

export function update_stem_record(
  records: readonly StemFileRecord[],
  path: string,
  patch: Partial<StemFileRecord>,
): StemFileRecord[] {
  return records.map((record) => (record.path === path ? { ...record, ...patch } : record));
}

/** One settled inspection, as the queue reports it. */
export interface StemInspectionResult {
  path: string;
  fileName: string;
  status: "success" | "error" | "cancelled";
  metadata?: AudioFileInfo;
  /** The worded rejection of an error. */
  error?: string;
}

/**
 * The records after the inspection phase: a file without a known duration is never analysed, so it is
 * marked unavailable with `durationUnknownText` (its facts kept for the table).
 */
export function records_from_inspection(results: readonly StemInspectionResult[], durationUnknownText: string): StemFileRecord[] {
  return results.map((result) => {
    const base = pending_stem_record(result.path, result.fileName);
    if (result.status === "success" && result.metadata) {
      if (result.metadata.durationSeconds === null) {
        return { ...base, status: "error", progress: 1, metadata: result.metadata, error: durationUnknownText };
      }
      return { ...base, status: "ready", progress: 1, metadata: result.metadata };
    }
    if (result.status === "error") return { ...base, status: "error", error: result.error ?? "" };
    return { ...base, status: "cancelled" };
  });
}

export type StemAnalysisPlan =
  | { kind: "notEnoughReadable" }
  | { kind: "durationLimit" }
  | { kind: "analyse"; readable: StemFileRecord[]; baselinePath: string };

/** What follows the inspection: too few readable files and too much audio stop the check before any analysis. */
export function plan_stem_analysis(records: readonly StemFileRecord[], baselinePath: string): StemAnalysisPlan {
  const readable = records.filter((record) => record.metadata !== null && record.status === "ready");
  if (readable.length < 2) return { kind: "notEnoughReadable" };
  if (total_known_duration(records) > STEM_TOTAL_DURATION_LIMIT_SECONDS) return { kind: "durationLimit" };
  const keep = readable.some((record) => record.path === baselinePath);
  return { kind: "analyse", readable, baselinePath: keep ? baselinePath : (readable[0] as StemFileRecord).path };
}

/** One settled analysis. */
export interface StemAnalysisResult {
  path: string;
  status: "success" | "error" | "cancelled";
  boundaries?: StemBoundaries;
  error?: string;
}

/**
 * A settled inspection's row while the check runs: its facts, its worded rejection, or its cancel. A file
 * without a known duration reads as ready here; `records_from_inspection` marks it once every file is read.
 */
export function inspected_patch(result: StemInspectionResult): Partial<StemFileRecord> {
  if (result.status === "success") return { status: "ready", metadata: result.metadata ?? null, progress: 1 };
  if (result.status === "error") return { status: "error", error: result.error ?? "", progress: 0 };
  return { status: "cancelled" };
}

/** A settled analysis's row: its start and end facts, its worded rejection, or its cancel. */
export function analysed_patch(result: StemAnalysisResult): Partial<StemFileRecord> {
  return {
    status: result.status,
    progress: result.status === "cancelled" ? 0 : 1,
    boundaries: result.status === "success" ? (result.boundaries ?? null) : null,
    error: result.status === "error" ? (result.error ?? "") : "",
  };
}

/** The records with the analysis results merged in by path; files that were not analysed stay as they are. */
export function merge_stem_analysis(records: readonly StemFileRecord[], results: readonly StemAnalysisResult[]): StemFileRecord[] {
  const byPath = new Map(results.map((result) => [result.path, result]));
  return records.map((record) => {
    const result = byPath.get(record.path);
    if (!result || record.metadata === null) return record;
    return { ...record, ...analysed_patch(result) };
  });
}

/** The baseline after the analysis: kept when it was checked, else the first checked file. */
export function baseline_after_analysis(records: readonly StemFileRecord[], baselinePath: string): string {
  const checked = records.filter((record) => record.status === "success");
  if (checked.length === 0 || checked.some((record) => record.path === baselinePath)) return baselinePath;
  return (checked[0] as StemFileRecord).path;
}

/** What the panel shows of a folder's check: once it is complete, only checked files can be the baseline. */
export function stem_set_view(
  records: readonly StemFileRecord[],
  baselinePath: string,
  complete: boolean,
  scan: { files: readonly unknown[]; truncated: boolean } | null,
) {
  return {
    baseline: records.find((record) => record.path === baselinePath) ?? null,
    options: complete ? records.filter((record) => record.status === "success") : records,
    summary: complete ? summarize_stem_set(records, baselinePath) : null,
    folderLimited: scan !== null && (scan.files.length > STEM_FILE_LIMIT || scan.truncated),
  };
}
