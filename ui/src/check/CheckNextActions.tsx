import { ArrowRight, Download, FolderPlus, RefreshCw } from "lucide-react";
import { translate } from "../i18n/translate";
import { UiButton } from "../shell/kit";
import type { AppLanguage } from "../types/records";

export interface CheckNextActionsProps {
  language: AppLanguage;
  hasAudio: boolean;
  hasSavedEntry: boolean;
  isBusy: boolean;
  /** A report of the current entry is being written. */
  isExporting: boolean;
  /** Another report export or an import runs. */
  isExportDisabled?: boolean;
  onCompare: () => void;
  onCheckAgain: () => void;
  onAddToProject: () => void;
  onExport: () => void;
}

/** What to do with a finished check: compare it, check it again, or add it to a project. */
export function CheckNextActions({
  language,
  hasAudio,
  hasSavedEntry,
  isBusy,
  isExporting,
  isExportDisabled = false,
  onCompare,
  onCheckAgain,
  onAddToProject,
  onExport,
}: CheckNextActionsProps) {
  const t = (key: Parameters<typeof translate>[1]) => translate(language, key);
  return (
    <section className="check-next-actions" aria-label={t("analyzer.workflowAria")} data-tour="check-next">
      <div className="check-next-copy">
        <h4>{t("analyzer.nextActions")}</h4>
        <p>{t("analyzer.nextActionsHint")}</p>
      </div>
      <UiButton variant="primary" className="check-next-primary" disabled={!hasAudio} onClick={onCompare}>
        {t("analyzer.openInReference")}
        <ArrowRight size={16} aria-hidden="true" />
      </UiButton>
      <details className="check-more-actions">
        <summary>{t("analyzer.moreActions")}</summary>
        <div className="check-next-buttons">
          <UiButton variant="secondary" disabled={isBusy} onClick={onCheckAgain}>
            <RefreshCw size={16} aria-hidden="true" />
            {t("analyzer.checkAgain")}
          </UiButton>
          {hasSavedEntry ? (
            <UiButton variant="secondary" onClick={onAddToProject}>
              <FolderPlus size={16} aria-hidden="true" />
              {t("projects.addToProject")}
            </UiButton>
          ) : null}
          {hasSavedEntry ? (
            <UiButton variant="secondary" disabled={isExporting || isExportDisabled} onClick={onExport}>
              <Download size={16} aria-hidden="true" />
              {isExporting ? t("analyzer.exportingReport") : t("analyzer.exportReport")}
            </UiButton>
          ) : null}
        </div>
      </details>
    </section>
  );
}
