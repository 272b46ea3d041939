// The Production tab of the projects screen: one production workspace per project, created the first time
// that project's tab is shown and kept, hidden, while the screen lives. A pane starts again from the stored
// profile and plan whenever its project changes.
import { lazy, Suspense } from "react";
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
import { useProjectPanes } from "./useProjectPanes";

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
  const { panes, answer } = useProjectPanes({ language, projects, shownProjectId, onProjectsChange, onError });

  return (
    <>
      {panes.map((project) => {
        const projectId = project.id;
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
