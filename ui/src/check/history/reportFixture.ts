import { assess_analysis, build_history_entry } from "../assessment";
import { clippingCheck, cleanCheck } from "../fixtures";
import type { AnalysisHistoryEntry } from "../../types/records";

// Saved checks built by the real assessment from results recorded from the backend.

export function savedEntry(overrides: Partial<AnalysisHistoryEntry> = {}, check = clippingCheck): AnalysisHistoryEntry {
  const assessment = assess_analysis({ analysis: check.analysis, audioInfo: check.fileInfo, targetId: "streaming" });
  const entry = build_history_entry(check.fileInfo, check.analysis, assessment);
  return { ...entry, id: "analysis-1765000000000", createdAtMs: 1_765_000_000_000, ...overrides };
}

export function cleanEntry(overrides: Partial<AnalysisHistoryEntry> = {}): AnalysisHistoryEntry {
  return savedEntry(overrides, cleanCheck);
}
