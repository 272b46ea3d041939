import { AudioLines, FolderOpen } from "lucide-react";
import { translate } from "../i18n/translate";
import { UiInlineStatus, UiName } from "../shell/kit";
import type { AnalysisHistoryEntry, AppLanguage } from "../types/records";
import type { ContinueTarget } from "./continueTarget";

export interface StartContinueCardProps {
  language: AppLanguage;
  loading: boolean;
  loadFailed: boolean;
  target: ContinueTarget | null;
  onOpenProject: (projectId: string, tab: "overview") => void;
  onContinueCheck: (entry: AnalysisHistoryEntry) => void;
}

/** The way back to the latest work: a loading line, the card, a warning when loading failed, or nothing. */
export function StartContinueCard({ language, loading, loadFailed, target, onOpenProject, onContinueCheck }: StartContinueCardProps) {
  if (loading) return <UiInlineStatus tone="neutral">{translate(language, "home.continueLoading")}</UiInlineStatus>;
  if (!target) {
    return loadFailed ? <UiInlineStatus tone="warning">{translate(language, "home.continueError")}</UiInlineStatus> : null;
  }
  const isProject = target.kind === "project";
  const Icon = isProject ? FolderOpen : AudioLines;
  const name = isProject ? target.project.name : target.entry.fileName;
  const detail = isProject
    ? translate(language, "home.continueProject")
    : translate(language, "home.continueCheck", { score: String(target.entry.score) });
  return (
    <button
      type="button"
      className="start-continue"
      data-kind={target.kind}
      onClick={() => (isProject ? onOpenProject(target.project.id, "overview") : onContinueCheck(target.entry))}
    >
      <span className="start-continue-icon" aria-hidden="true">
        <Icon size={20} focusable={false} />
      </span>
      <span className="start-continue-copy">
        <small>{translate(language, "home.continue")}</small>
        <strong>
          <UiName>{name}</UiName>
        </strong>
        <span>{detail}</span>
      </span>
    </button>
  );
}
