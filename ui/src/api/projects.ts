import type { AnalysisHistoryEntry, PathAvailability, TrackProject, TrackProjectStatus } from "../types/records";
import { invoke_command } from "./host";

// The project commands. Every changing command answers the whole updated project list, newest first.

export function load_track_projects(): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("load_track_projects");
}

export function create_track_project(name: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("create_track_project", { name });
}

export function rename_track_project(projectId: string, name: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("rename_track_project", { projectId, name });
}

export function set_track_project_status(projectId: string, status: TrackProjectStatus): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("set_track_project_status", { projectId, status });
}

/** Stores a project's notes; answers the whole updated project list. */
export function update_track_project_notes(projectId: string, notes: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("update_track_project_notes", { projectId, notes });
}

export function delete_track_project(projectId: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("delete_track_project", { projectId });
}

/** Pins a file as the project's reference; null clears both the file and the library reference. */
export function set_track_project_reference(projectId: string, referencePath: string | null): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("set_track_project_reference", { projectId, referencePath });
}

/** Pins a library reference (its path becomes the project's reference path); null clears both. */
export function set_track_project_reference_entry(projectId: string, referenceId: string | null): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("set_track_project_reference_entry", { projectId, referenceId });
}

export function add_project_linked_file(projectId: string, label: string, path: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("add_project_linked_file", { projectId, label, path });
}

export function delete_project_linked_file(projectId: string, fileId: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("delete_project_linked_file", { projectId, fileId });
}

// ---- versions ----

export function add_project_version(
  projectId: string,
  label: string,
  notes: string,
  historyEntry: AnalysisHistoryEntry,
): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("add_project_version", { projectId, label, notes, historyEntry });
}

export function update_project_version(projectId: string, versionId: string, label: string, notes: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("update_project_version", { projectId, versionId, label, notes });
}

export function delete_project_version(projectId: string, versionId: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("delete_project_version", { projectId, versionId });
}

/** Points a version at another file; its measurements and notes stay. */
export function relink_project_version_source(
  projectId: string,
  versionId: string,
  path: string,
  fileName: string,
  format: string,
): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("relink_project_version_source", { projectId, versionId, path, fileName, format });
}

// ---- release checklist ----

export function set_project_final_analysis(projectId: string, historyEntryId: string | null): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("set_project_final_analysis", { projectId, historyEntryId });
}

export function update_project_manual_item(
  projectId: string,
  itemId: string,
  enabled: boolean,
  completed: boolean,
): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("update_project_manual_item", { projectId, itemId, enabled, completed });
}

export function add_project_custom_item(projectId: string, label: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("add_project_custom_item", { projectId, label });
}

export function update_project_custom_item(
  projectId: string,
  itemId: string,
  label: string,
  enabled: boolean,
  completed: boolean,
): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("update_project_custom_item", { projectId, itemId, label, enabled, completed });
}

export function delete_project_custom_item(projectId: string, itemId: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("delete_project_custom_item", { projectId, itemId });
}

export function reset_project_release_readiness(projectId: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("reset_project_release_readiness", { projectId });
}

// ---- paths ----

/** At most this many paths go to one path check. */
export const PROJECT_PATH_CHUNK = 250;

/** Which stored paths still name a file; sent in chunks, the answers joined in order. */
export async function check_project_paths(paths: readonly string[]): Promise<PathAvailability[]> {
  const answers: PathAvailability[] = [];
  for (let start = 0; start < paths.length; start += PROJECT_PATH_CHUNK) {
    const chunk = paths.slice(start, start + PROJECT_PATH_CHUNK);
    answers.push(...(await invoke_command<PathAvailability[]>("check_project_paths", { paths: chunk })));
  }
  return answers;
}

/** The native dialog for one file of any kind: its path, or null. */
export { pick_any_file } from "./host";

/** Stores a project's creative brief, or clears it with null (the backend then drops the project's plan). */
export function set_project_creative_brief(projectId: string, creativeBrief: unknown): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("set_project_creative_brief", { projectId, creativeBrief });
}

/** Stores a project's production profile, or clears it with null; a changed profile drops the stored plan. */
export function set_project_production_profile(projectId: string, productionProfile: unknown): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("set_project_production_profile", { projectId, productionProfile });
}

/** Stores a project's production plan, or clears it with null. */
export function set_project_production_plan(projectId: string, productionPlan: unknown): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("set_project_production_plan", { projectId, productionPlan });
}
