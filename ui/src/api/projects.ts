import type { TrackProject } from "../types/records";
import { invoke_command } from "./host";

/** Stores a project's notes; answers the whole updated project list. */
export function update_track_project_notes(projectId: string, notes: string): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("update_track_project_notes", { projectId, notes });
}

/** Stores a project's creative brief, or clears it with null (the backend then drops the project's plan). */
export function set_project_creative_brief(projectId: string, creativeBrief: unknown): Promise<TrackProject[]> {
  return invoke_command<TrackProject[]>("set_project_creative_brief", { projectId, creativeBrief });
}
