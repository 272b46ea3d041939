import type { AnalysisHistoryEntry, NewAnalysisHistoryEntry, PathAvailability } from "../types/records";
import { invoke_command } from "./host";

// The analysis-history commands. Every storage command answers the whole history, newest first.

export function load_analysis_history(): Promise<AnalysisHistoryEntry[]> {
  return invoke_command<AnalysisHistoryEntry[]>("load_analysis_history");
}

/** Stores a new check; the backend gives it its id and creation time. */
export function add_analysis_history_entry(entry: NewAnalysisHistoryEntry): Promise<AnalysisHistoryEntry[]> {
  return invoke_command<AnalysisHistoryEntry[]>("add_analysis_history_entry", { entry });
}

/** Stores an entry read back from a JSON report; the backend checks it and gives it an import id. */
export function import_analysis_history_entry(entry: AnalysisHistoryEntry): Promise<AnalysisHistoryEntry[]> {
  return invoke_command<AnalysisHistoryEntry[]>("import_analysis_history_entry", { entry });
}

export function clear_analysis_history(): Promise<AnalysisHistoryEntry[]> {
  return invoke_command<AnalysisHistoryEntry[]>("clear_analysis_history");
}

export function delete_analysis_history_entry(entryId: string): Promise<AnalysisHistoryEntry[]> {
  return invoke_command<AnalysisHistoryEntry[]>("delete_analysis_history_entry", { entryId });
}

/** Which stored paths still name a file; at most 100 paths in one call. */
export function check_analysis_history_paths(paths: readonly string[]): Promise<PathAvailability[]> {
  return invoke_command<PathAvailability[]>("check_analysis_history_paths", { paths });
}
