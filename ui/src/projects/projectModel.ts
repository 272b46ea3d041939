// The project screen's rules that need no React: taking command answers, the selected project,
// the compared versions, the paths to check and the default version label.

import { score_trend, type ScoreTrend } from "../check";
import type { MusicalInsightContext } from "../production/styleCues";
import type { AnalysisHistoryEntry, PathAvailability, TrackProject, TrackProjectVersion } from "../types/records";

export type ProjectTab = "overview" | "direction" | "production" | "versions" | "readiness" | "files";

/** The tabs this screen shows, in strip order. */
export const PROJECT_TABS: readonly ProjectTab[] = Object.freeze(["overview", "direction", "production", "versions", "readiness", "files"]);

/** The text as the store keeps it: Unicode White_Space cut from both ends. */
export function trim_stored_text(text: string): string {
  return text.replace(/^\p{White_Space}+|\p{White_Space}+$/gu, "");
}

/**
 * What the editors show of the selected project: its name, and the notes typed but not yet stored (saving),
 * else its notes. `shownNotes` is what the notes editor holds now for this same project: the store trims what
 * it keeps, so a stored text that is the shown one trimmed leaves the editor as the user typed it (a space or
 * a new line typed last stays there while they go on typing).
 */
export function project_drafts(
  name: string | undefined,
  notes: string | undefined,
  unsavedNotes: string | undefined,
  shownNotes?: string,
): { name: string; notes: string; saving: boolean } {
  const stored = notes ?? "";
  const kept = shownNotes !== undefined && trim_stored_text(shownNotes) === stored ? shownNotes : stored;
  return { name: name ?? "", notes: unsavedNotes ?? kept, saving: unsavedNotes !== undefined };
}

export interface ProjectSelection {
  projects: TrackProject[];
  selectedId: string;
}

/**
 * Takes a command answer: the list is replaced; the preferred id, else the current one, stays
 * selected while the new list holds it, otherwise the first project is (empty for an empty list).
 */
export function apply_projects(answer: readonly TrackProject[], currentId: string, preferredId?: string | null): ProjectSelection {
  const wanted = preferredId ?? currentId;
  const projects = [...answer];
  const selectedId = projects.some((project) => project.id === wanted) ? wanted : (projects[0]?.id ?? "");
  return { projects, selectedId };
}

/** The project with the selected id, else the first, else none. */
export function selected_project(projects: readonly TrackProject[], selectedId: string): TrackProject | null {
  return projects.find((project) => project.id === selectedId) ?? projects[0] ?? null;
}

export interface ComparedVersions {
  fromId: string;
  toId: string;
}

/**
 * From: the remembered id while it names a version, else the second (previous) version; To: the
 * remembered id, else the first (newest). Empty where the project has no such version.
 */
export function pick_compared_versions(versions: readonly TrackProjectVersion[], remembered: ComparedVersions): ComparedVersions {
  const holds = (id: string) => id !== "" && versions.some((version) => version.id === id);
  return {
    fromId: holds(remembered.fromId) ? remembered.fromId : (versions[1]?.id ?? ""),
    toId: holds(remembered.toId) ? remembered.toId : (versions[0]?.id ?? ""),
  };
}

/**
 * The trend the version comparison states: the To version's score against the From version's, or none
 * when both sides name the same version, where there is no change to tell of.
 */
export function version_comparison_trend(from: TrackProjectVersion, to: TrackProjectVersion): ScoreTrend | null {
  return from.id === to.id ? null : score_trend(to.historyEntry, from.historyEntry);
}

/** The distinct stored paths of all projects in list order: reference, linked files, versions. */
export function project_paths(projects: readonly TrackProject[]): string[] {
  const seen = new Set<string>();
  const add = (path: string | null | undefined) => {
    if (path) seen.add(path);
  };
  for (const project of projects) {
    add(project.referencePath);
    for (const file of project.linkedFiles) add(file.path);
    for (const version of project.versions) add(version.historyEntry.path);
  }
  return [...seen];
}

export type AvailabilityMap = ReadonlyMap<string, boolean>;

export function availability_map(answers: readonly PathAvailability[]): Map<string, boolean> {
  return new Map(answers.map((answer) => [answer.path, answer.available]));
}

/** True, false, or null when the path was not answered (which counts as available). */
export function path_availability(map: AvailabilityMap, path: string | null | undefined): boolean | null {
  if (!path) return null;
  const known = map.get(path);
  return known === undefined ? null : known;
}

/** A path counts as missing only when the check answered false for it. */
export function is_path_missing(map: AvailabilityMap, path: string | null | undefined): boolean {
  return path_availability(map, path) === false;
}

/**
 * The files a version opens in Compare: its checked file in A and the project's reference in B, unless the
 * reference is known to be missing; `null` for a version the project no longer has.
 */
export function version_compare_files(
  project: Pick<TrackProject, "versions" | "referencePath">,
  versionId: string,
  availability: AvailabilityMap,
): { trackPath: string; referencePath: string | null } | null {
  const version = project.versions.find((candidate) => candidate.id === versionId);
  if (!version) return null;
  const referencePath = project.referencePath && !is_path_missing(availability, project.referencePath) ? project.referencePath : null;
  return { trackPath: version.historyEntry.path, referencePath };
}

/** The last part of a path split at "/" and "\\"; the whole path when no part remains. */
export function path_last_component(path: string): string {
  const parts = path.split(/[\\/]/).filter((part) => part !== "");
  return parts.length > 0 ? parts[parts.length - 1] : path;
}

/** The number the next version's default label carries. */
export function next_version_number(project: Pick<TrackProject, "versions">): number {
  return project.versions.length + 1;
}

/** Whether the project already holds a version of this check. */
export function holds_history_entry(project: Pick<TrackProject, "versions">, entry: Pick<AnalysisHistoryEntry, "id">): boolean {
  return project.versions.some((version) => version.historyEntry.id === entry.id);
}

export type { MusicalInsightContext };

/** The final version's musical analysis for the production plan, when there is one. */
export function musical_insight_context(project: TrackProject | null): MusicalInsightContext | null {
  const finalId = project?.releaseReadiness.finalAnalysisId;
  if (!project || !finalId) return null;
  const entry = project.versions.find((version) => version.historyEntry.id === finalId)?.historyEntry;
  const musicalAnalysis = entry?.analysis?.musicalAnalysis;
  if (!entry || !musicalAnalysis) return null;
  return { sourceHistoryEntryId: entry.id, sourceFileName: entry.fileName, musicalAnalysis };
}
