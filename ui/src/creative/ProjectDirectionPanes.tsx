// The Direction tab of the projects screen: one creative-direction workspace per project, created the
// first time that project's tab is shown and kept, hidden, while the screen lives.
import { lazy, Suspense, useEffect, useRef, useState } from "react";
import { set_project_creative_brief } from "../api/projects";
import { map_error_message } from "../bridge/errors";
import { UiInlineStatus } from "../shell/kit";
import type { AppLanguage, CreativeBriefDraft, TrackProject } from "../types/records";
import { translate_creative } from "./creativeText";

const CreativeDirectionWorkspace = lazy(() =>
  import("./CreativeDirectionWorkspace").then((module) => ({ default: module.CreativeDirectionWorkspace })),
);

export interface ProjectDirectionPanesProps {
  language: AppLanguage;
  projects: readonly TrackProject[];
  /** The project whose Direction tab is on screen, or null while another tab is. */
  shownProjectId: string | null;
  /** Takes the project list answered by a save. */
  onProjectsChange: (projects: TrackProject[]) => void;
  /** Shows a save failure in the screen's status line. */
  onError: (message: string) => void;
}

export function ProjectDirectionPanes({ language, projects, shownProjectId, onProjectsChange, onError }: ProjectDirectionPanesProps) {
  const [mounted, setMounted] = useState<string[]>([]);
  const handlers = useRef({ onProjectsChange, onError, language });
  handlers.current = { onProjectsChange, onError, language };

  useEffect(() => {
    if (shownProjectId && !mounted.includes(shownProjectId)) setMounted((ids) => [...ids, shownProjectId]);
  }, [shownProjectId, mounted]);

  // A workspace lives only while its project exists.
  const existing = mounted.filter((id) => projects.some((project) => project.id === id));

  return (
    <>
      {existing.map((projectId) => {
        const project = projects.find((item) => item.id === projectId)!;
        const save = (brief: CreativeBriefDraft | null) =>
          set_project_creative_brief(projectId, brief).then(
            (list) => handlers.current.onProjectsChange(list),
            (error: unknown) => {
              handlers.current.onError(map_error_message(handlers.current.language, error));
              throw error;
            },
          );
        return (
          <div key={projectId} className="creative-project-pane" hidden={projectId !== shownProjectId} data-project-id={projectId}>
            <Suspense fallback={<UiInlineStatus tone="info">{translate_creative(language, "creative.loading")}</UiInlineStatus>}>
              <CreativeDirectionWorkspace
                language={language}
                projectName={project.name}
                initialBrief={(project.creativeBrief as CreativeBriefDraft | null | undefined) ?? null}
                onSave={save}
              />
            </Suspense>
          </div>
        );
      })}
    </>
  );
}
