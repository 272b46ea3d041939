import { useState, type MouseEvent } from "react";
import { translate, type TextKey } from "../../i18n/translate";
import type { AnalysisHistoryEntry, AppLanguage } from "../../types/records";
import { UiBareButton } from "../../shell/kit";

export interface HistoryExportMenuProps {
  entry: AnalysisHistoryEntry;
  previous: AnalysisHistoryEntry | null;
  language: AppLanguage;
  /** This entry's export runs. */
  isExporting: boolean;
  /** Any export or an import runs. */
  isDisabled: boolean;
  onExportHtml: (entry: AnalysisHistoryEntry, previous: AnalysisHistoryEntry | null, includeLocalPath: boolean) => void;
  onExportJson: (entry: AnalysisHistoryEntry, includeLocalPath: boolean) => void;
}

/** The two report forms of one saved check; the local path goes with them only when ticked. */
export function HistoryExportMenu({ entry, previous, language, isExporting, isDisabled, onExportHtml, onExportJson }: HistoryExportMenuProps) {
  const [includeLocalPath, setIncludeLocalPath] = useState(false);
  const [open, setOpen] = useState(false);
  const t = (key: TextKey) => translate(language, key);

  const toggle = (event: MouseEvent) => {
    event.preventDefault();
    if (!isDisabled) setOpen((value) => !value);
  };

  // While a report is written the menu cannot be opened or shut, and one left open stays open with its
  // controls disabled: the list behind a save dialog keeps its shape.
  return (
    <details className="history-export-menu" open={open}>
      <summary aria-disabled={isDisabled ? "true" : undefined} onClick={toggle}>
        {isExporting ? t("analyzer.exportingReport") : t("report.exportMenu")}
      </summary>
      <div className="history-export-menu-content">
        <label className="history-export-privacy">
          <input
            type="checkbox"
            checked={includeLocalPath}
            disabled={isDisabled}
            onChange={(event) => setIncludeLocalPath(event.target.checked)}
          />
          <span>{t("report.includeLocalPath")}</span>
        </label>
        <p>{t("report.includeLocalPathHint")}</p>
        <div className="history-export-menu-buttons">
          <UiBareButton
            type="button"
            className="secondary-button"
            disabled={isDisabled}
            onClick={() => {
              setOpen(false);
              onExportHtml(entry, previous, includeLocalPath);
            }}
          >
            {t("report.exportHtml")}
          </UiBareButton>
          <UiBareButton
            type="button"
            className="secondary-button"
            disabled={isDisabled}
            onClick={() => {
              setOpen(false);
              onExportJson(entry, includeLocalPath);
            }}
          >
            {t("report.exportJson")}
          </UiBareButton>
        </div>
      </div>
    </details>
  );
}
