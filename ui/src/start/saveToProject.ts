// Stores what a Start flow produced into an existing or a new project, in the order the backend needs:
// the project first, then the brief, or the profile and then the plan with the project's direction.
import {
  create_track_project,
  set_project_creative_brief,
  set_project_production_plan,
  set_project_production_profile,
} from "../api/projects";
import type {
  CreativeBriefDraft,
  ProductionPlanSnapshot,
  ProductionProfileSnapshot,
  TrackProject,
} from "../types/records";
import { attach_plan_creative_context } from "./planCreativeContext";

export type StartSaveTarget = "existing" | "new";

/** The result of a flow that is worth saving. */
export type StartSaveContent =
  | { kind: "direction"; brief: CreativeBriefDraft }
  | { kind: "production"; profile: ProductionProfileSnapshot; plan: ProductionPlanSnapshot | null };

export interface StartSaveRequest {
  target: StartSaveTarget;
  /** The chosen project, for the target "existing". */
  projectId: string;
  /** The new project's name as typed, for the target "new"; trimmed here. */
  newName: string;
  /** The projects known before the save; the new project is the one the answer adds. */
  knownProjects: readonly TrackProject[];
  content: StartSaveContent;
}

export interface StartSaveOutcome {
  projects: TrackProject[];
  project: TrackProject;
}

const MISSING_PROJECT = "The saved project is missing from the answer.";

/** Runs the save; rejects with the first failure (a refused command or an answer without the project). */
export async function save_to_project(request: StartSaveRequest): Promise<StartSaveOutcome> {
  let projectId = request.projectId;
  if (request.target === "new") {
    const known = new Set(request.knownProjects.map((project) => project.id));
    const created = await create_track_project(request.newName.trim());
    const project = created.find((candidate) => !known.has(candidate.id)) ?? created[0];
    if (!project) throw new Error("The new project is missing from the answer.");
    projectId = project.id;
  }
  let projects: TrackProject[];
  if (request.content.kind === "direction") {
    projects = await set_project_creative_brief(projectId, request.content.brief);
  } else {
    projects = await set_project_production_profile(projectId, request.content.profile);
    const plan = request.content.plan;
    if (plan) {
      const brief = projects.find((candidate) => candidate.id === projectId)?.creativeBrief ?? null;
      projects = await set_project_production_plan(projectId, attach_plan_creative_context(plan, brief));
    }
  }
  const project = projects.find((candidate) => candidate.id === projectId);
  if (!project) throw new Error(MISSING_PROJECT);
  return { projects, project };
}
