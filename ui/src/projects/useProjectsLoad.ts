// What the projects screen reads from the store: the projects and the reference library, at mount and on a
// language change, and which stored paths still exist, checked again whenever the projects change. Answers
// that come after the screen was left are dropped, and a later path check replaces an earlier one that
// answers late.

import { useEffect, useState } from "react";
import { is_desktop_shell } from "../api/host";
import { check_project_paths, load_track_projects } from "../api/projects";
import { load_references } from "../api/references";
import { answer_scope } from "../shell/lateAnswers";
import type { AppLanguage, ReferenceEntry, TrackProject } from "../types/records";
import { availability_map, project_paths, type AvailabilityMap } from "./projectModel";

export interface ProjectsLoadOptions {
  language: AppLanguage;
  projects: readonly TrackProject[];
  /** Takes the stored projects (the screen keeps them, as every command answers with them too). */
  take: (answer: TrackProject[]) => void;
  fail: (error: unknown) => void;
}

export function useProjectsLoad({ language, projects, take, fail }: ProjectsLoadOptions) {
  const [references, setReferences] = useState<ReferenceEntry[]>([]);
  const [availability, setAvailability] = useState<AvailabilityMap>(() => new Map());

  useEffect(() => {
    if (!is_desktop_shell()) return;
    const answers = answer_scope();
    answers.follow(load_track_projects(), (answer) => take(answer), fail);
    answers.follow(load_references(), setReferences, fail);
    return answers.drop;
  }, [language, take, fail]);

  useEffect(() => {
    if (!is_desktop_shell()) return;
    const paths = project_paths(projects);
    if (paths.length === 0) {
      setAvailability(new Map());
      return;
    }
    const answers = answer_scope();
    answers.follow(check_project_paths(paths), (found) => setAvailability(availability_map(found)), fail);
    return answers.drop;
  }, [projects, language, fail]);

  return { references, availability };
}
