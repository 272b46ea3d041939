// Which piece of the user's latest work the Start screen offers to continue.
import type { AnalysisHistoryEntry, TrackProject } from "../types/records";

export type ContinueTarget = { kind: "project"; project: TrackProject } | { kind: "check"; entry: AnalysisHistoryEntry };

/**
 * The most recently changed project against the newest check, from the lists as the commands answer
 * them (projects most recently updated first, history newest first). A project changed at the same
 * millisecond as the check was stored wins: opening the project leads to that check too.
 */
export function pick_continue_target(
  projects: readonly TrackProject[],
  history: readonly AnalysisHistoryEntry[],
): ContinueTarget | null {
  const project = projects[0];
  const entry = history[0];
  if (project && (!entry || project.updatedAtMs >= entry.createdAtMs)) return { kind: "project", project };
  if (entry) return { kind: "check", entry };
  return null;
}
