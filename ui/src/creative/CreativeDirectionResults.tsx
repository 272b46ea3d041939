import { FolderPlus, GitBranch, RotateCcw, Shuffle, SlidersHorizontal } from "lucide-react";
import type { Ref } from "react";
import { UiButton } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import type { CreativeBriefResult } from "./briefGenerator";
import { CreativeProductionBrief } from "./CreativeProductionBrief";
import { CreativeReferencePanel } from "./CreativeReferencePanel";
import { CreativeFoundationCard, CreativeResultCard } from "./CreativeResultCards";
import { CreativeSaveStatus } from "./CreativeSaveStatus";
import { translate_creative } from "./creativeText";
import { find_creative_direction } from "./directionCatalog";
import type { CreativePersistenceMode, CreativeSaveState } from "./saveStatus";

export type CreativeResultMode = "guided" | "random";

export interface CreativeDirectionResultsProps {
  language: AppLanguage;
  result: CreativeBriefResult;
  mode?: CreativeResultMode;
  headingRef?: Ref<HTMLHeadingElement>;
  saveState: CreativeSaveState;
  persistenceMode?: CreativePersistenceMode;
  isGeneratingIdea: boolean;
  onRetrySave: () => void;
  onEdit: () => void;
  onReroll?: () => void;
  onEditPreferences?: () => void;
  onRequestSaveToProject?: () => void;
  onRestart: () => void;
}

/** A creative brief: the foundation, two alternatives, the production template and the listening guide. */
export function CreativeDirectionResults({
  language,
  result,
  mode = "guided",
  headingRef,
  saveState,
  persistenceMode = "project",
  isGeneratingIdea,
  onRetrySave,
  onEdit,
  onReroll,
  onEditPreferences,
  onRequestSaveToProject,
  onRestart,
}: CreativeDirectionResultsProps) {
  const t = (key: Parameters<typeof translate_creative>[1]) => translate_creative(language, key);
  const [foundation, ...alternatives] = result.recommendations;
  const foundationDirection = foundation ? find_creative_direction(foundation.directionId) : null;
  const saving = saveState === "saving";
  const random = mode === "random";

  return (
    <section className="creative-direction creative-results" aria-label={t("creative.aria")}>
      <header className="creative-results-header">
        <p className="creative-eyebrow">{t("creative.results.eyebrow")}</p>
        <h3 ref={headingRef} tabIndex={-1}>
          {t(random ? "creative.results.randomTitle" : "creative.results.title")}
        </h3>
        <p>{t("creative.results.body")}</p>
        <CreativeSaveStatus language={language} saveState={saveState} persistenceMode={persistenceMode} onRetry={onRetrySave} />
      </header>
      {foundation ? <CreativeFoundationCard language={language} recommendation={foundation} /> : null}
      <details className="creative-alternatives">
        <summary>
          <GitBranch aria-hidden="true" size={16} />
          {t("creative.results.alternatives")}
        </summary>
        <div className="creative-result-grid">
          {alternatives.map((item) => (
            <CreativeResultCard key={`${item.role}-${item.directionId}`} language={language} recommendation={item} />
          ))}
        </div>
      </details>
      {foundationDirection ? <CreativeProductionBrief language={language} direction={foundationDirection} /> : null}
      <CreativeReferencePanel language={language} result={result} />
      <footer className="creative-results-actions">
        {persistenceMode === "standalone" && onRequestSaveToProject ? (
          <UiButton variant="primary" disabled={isGeneratingIdea} onClick={onRequestSaveToProject}>
            <FolderPlus aria-hidden="true" size={16} />
            {t("creative.save.toProject")}
          </UiButton>
        ) : null}
        {random && onReroll ? (
          <UiButton
            variant={persistenceMode === "standalone" ? "secondary" : "primary"}
            className="creative-reroll-button"
            aria-live="polite"
            disabled={saving || isGeneratingIdea}
            onClick={onReroll}
          >
            <Shuffle aria-hidden="true" size={16} data-spinning={isGeneratingIdea} />
            {t(isGeneratingIdea ? "creative.results.rerolling" : "creative.results.reroll")}
          </UiButton>
        ) : (
          <UiButton variant="secondary" disabled={saving} onClick={onEdit}>
            <GitBranch aria-hidden="true" size={16} />
            {t("creative.results.edit")}
          </UiButton>
        )}
        {random && onEditPreferences ? (
          <UiButton variant="secondary" disabled={saving || isGeneratingIdea} onClick={onEditPreferences}>
            <SlidersHorizontal aria-hidden="true" size={16} />
            {t("creative.results.editPreferences")}
          </UiButton>
        ) : null}
        <UiButton variant="ghost" disabled={saving || isGeneratingIdea} onClick={onRestart}>
          <RotateCcw aria-hidden="true" size={16} />
          {t("creative.results.restart")}
        </UiButton>
      </footer>
    </section>
  );
}
