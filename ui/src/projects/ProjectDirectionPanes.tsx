// The Direction tab of the projects screen: one creative-direction workspace per project, created the
// first time that project's tab is shown and kept, hidden, while the screen lives.
import { lazy, Suspense } from "react";
import { set_project_creative_brief } from "../api/projects";
import { UiInlineStatus } from "../shell/kit";
import type { AppLanguage, CreativeBriefDraft, TrackProject } from "../types/records";
import { translate_creative } from "../creative/creativeText";
import { useProjectPanes } from "./useProjectPanes";

const CreativeDirectionWorkspace = lazy(() =>
  import("../creative/CreativeDirectionWorkspace").then((module) => ({ default: module.CreativeDirectionWorkspace })),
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
  const { panes, answer } = useProjectPanes({ language, projects, shownProjectId, onProjectsChange, onError });

  return (
    <>
      {panes.map((project) => {
        const projectId = project.id;
        const save = (brief: CreativeBriefDraft | null) => answer(set_project_creative_brief(projectId, brief));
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
