// The Production tab of the projects screen: one production workspace per project, created the first time
// that project's tab is shown and kept, hidden, while the screen lives. A pane starts again from the stored
// profile and plan whenever its project changes.
import { lazy, Suspense, useEffect, useRef, useState } from "react";
import { map_error_message } from "../api/host";
import { set_project_production_plan, set_project_production_profile } from "../api/projects";
import { production_wizard_text } from "../production/productionWizardText";
import { UiInlineStatus } from "../shell/kit";
import type { StatusReporter } from "../shell/screenProps";
import type {
  AppLanguage,
  CreativeBriefDraft,
  ProductionPlanSnapshot,
  ProductionProfileSnapshot,
  TrackProject,
} from "../types/records";
import { musical_insight_context } from "./projectModel";

const ProductionProfileWorkspace = lazy(() =>
  import("../production/ProductionProfileWorkspace").then((module) => ({ default: module.ProductionProfileWorkspace })),
);

export interface ProjectProductionPanesProps {
  language: AppLanguage;
  projects: readonly TrackProject[];
  /** The project whose Production tab is on screen, or null while another tab is. */
  shownProjectId: string | null;
  /** Takes the project list answered by a save. */
  onProjectsChange: (projects: TrackProject[]) => void;
  /** Shows a save failure in the screen's message line. */
  onError: (message: string) => void;
  onStatusChange: StatusReporter;
}

export function ProjectProductionPanes({
  language,
  projects,
  shownProjectId,
  onProjectsChange,
  onError,
  onStatusChange,
}: ProjectProductionPanesProps) {
  const [mounted, setMounted] = useState<string[]>([]);
  const handlers = useRef({ onProjectsChange, onError, language });
  handlers.current = { onProjectsChange, onError, language };

  useEffect(() => {
    if (shownProjectId && !mounted.includes(shownProjectId)) setMounted((ids) => [...ids, shownProjectId]);
  }, [shownProjectId, mounted]);

  const existing = mounted.filter((id) => projects.some((project) => project.id === id));

  return (
    <>
      {existing.map((projectId) => {
        const project = projects.find((item) => item.id === projectId)!;
        const answer = (saving: Promise<TrackProject[]>) =>
          saving.then(
            (list) => handlers.current.onProjectsChange(list),
            (error: unknown) => {
              handlers.current.onError(map_error_message(handlers.current.language, error));
              throw error;
            },
          );
        const brief = (project.creativeBrief as CreativeBriefDraft | null | undefined) ?? null;
        return (
          <div
            key={projectId}
            className="production-project-pane"
            hidden={projectId !== shownProjectId}
            data-project-id={projectId}
          >
            <Suspense fallback={<UiInlineStatus tone="info">{production_wizard_text(language, "introTitle")}</UiInlineStatus>}>
              <ProductionProfileWorkspace
                key={project.updatedAtMs}
                language={language}
                projectName={project.name}
                initialProfile={(project.productionProfile as ProductionProfileSnapshot | null | undefined) ?? null}
                initialPlan={(project.productionPlan as ProductionPlanSnapshot | null | undefined) ?? null}
                creativeBrief={brief}
                hasCreativeDirection={brief !== null}
                onSave={(profile) => answer(set_project_production_profile(projectId, profile))}
                onSavePlan={(plan) => answer(set_project_production_plan(projectId, plan))}
                musicalInsightContext={musical_insight_context(project)}
                onStatusChange={onStatusChange}
              />
            </Suspense>
          </div>
        );
      })}
    </>
  );
}
