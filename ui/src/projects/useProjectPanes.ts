// The panes a projects-screen tab keeps: one per project, created the first time that project's tab is
// shown and kept, hidden, while the screen lives and the project exists; and the answer of a pane's save,
// which replaces the project list or shows the failure in the screen's line and rejects.

import { useEffect, useRef, useState } from "react";
import { map_error_message } from "../api/host";
import type { AppLanguage, TrackProject } from "../types/records";

export interface ProjectPanesOptions {
  language: AppLanguage;
  projects: readonly TrackProject[];
  shownProjectId: string | null;
  onProjectsChange: (projects: TrackProject[]) => void;
  onError: (message: string) => void;
}

export function useProjectPanes({ language, projects, shownProjectId, onProjectsChange, onError }: ProjectPanesOptions) {
  const [mounted, setMounted] = useState<string[]>([]);
  const handlers = useRef({ onProjectsChange, onError, language });
  handlers.current = { onProjectsChange, onError, language };

  useEffect(() => {
    if (shownProjectId && !mounted.includes(shownProjectId)) setMounted((ids) => [...ids, shownProjectId]);
  }, [shownProjectId, mounted]);

  const panes = mounted.flatMap((id) => projects.filter((project) => project.id === id));
  const answer = (saving: Promise<TrackProject[]>) =>
    saving.then(
      (list) => handlers.current.onProjectsChange(list),
      (error: unknown) => {
        handlers.current.onError(map_error_message(handlers.current.language, error));
        throw error;
      },
    );
  return { panes, answer };
}
