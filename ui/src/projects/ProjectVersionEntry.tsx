import { useEffect, useState } from "react";
import { format_date_time, format_score_out_of_ten } from "../i18n/format";
import { translate } from "../i18n/translate";
import type { AppLanguage, TrackProjectVersion } from "../types/records";
import { target_name } from "./ProjectComparison";
import { UiBareButton, UiName } from "../shell/kit";

export const MAX_VERSION_LABEL = 100;
export const MAX_VERSION_NOTES = 2000;

export interface ProjectVersionEntryProps {
  version: TrackProjectVersion;
  language: AppLanguage;
  disabled: boolean;
  /** True, false, or null when unknown. */
  isFileAvailable: boolean | null;
  onOpenInCompare: () => void;
  onRelink: (versionId: string) => void;
  onReveal: (versionId: string) => void;
  onSave: (versionId: string, label: string, notes: string) => void;
  onDelete: (versionId: string) => void;
}

/** One stored version: its summary, and an editor for its name and notes with its file actions. */
export function ProjectVersionEntry({
  version,
  language,
  disabled,
  isFileAvailable,
  onOpenInCompare,
  onRelink,
  onReveal,
  onSave,
  onDelete,
}: ProjectVersionEntryProps) {
  const [label, setLabel] = useState(version.label);
  const [notes, setNotes] = useState(version.notes);
  useEffect(() => {
    setLabel(version.label);
    setNotes(version.notes);
  }, [version.label, version.notes]);
  const entry = version.historyEntry;
  const missing = isFileAvailable === false;
  const t = (key: Parameters<typeof translate>[1]) => translate(language, key);
  return (
    <details className="ui-disclosure project-version-entry" data-missing={missing}>
      <summary className="ui-disclosure__summary">
        <span className="project-version-title">
          <strong>
            <UiName>{version.label}</UiName>
          </strong>
          <span className="project-version-source">
            <UiName>{entry.fileName}</UiName> · {format_date_time(version.addedAtMs, language)}
            {missing ? <em> · {t("projects.fileMissing")}</em> : null}
          </span>
        </span>
        <span className="project-version-score">
          <span>{target_name(language, entry.targetId)}</span>
          <strong>{format_score_out_of_ten(entry.score)}</strong>
        </span>
      </summary>
      <div className="project-version-editor">
        {missing ? (
          <div className="project-source-warning" role="alert">
            <span>{t("projects.versionMissing")}</span>
            <UiBareButton type="button" className="secondary-button" disabled={disabled} onClick={() => onRelink(version.id)}>
              {t("projects.findFile")}
            </UiBareButton>
          </div>
        ) : null}
        <label className="project-field">
          <span>{t("projects.versionLabel")}</span>
          <input type="text" value={label} maxLength={MAX_VERSION_LABEL} onChange={(event) => setLabel(event.target.value)} />
        </label>
        <label className="project-field">
          <span>{t("projects.notes")}</span>
          <textarea value={notes} maxLength={MAX_VERSION_NOTES} rows={3} onChange={(event) => setNotes(event.target.value)} />
        </label>
        <div className="project-version-actions">
          <UiBareButton type="button" className="secondary-button" disabled={disabled || missing} onClick={onOpenInCompare}>
            {t("projects.openInCompare")}
          </UiBareButton>
          <UiBareButton type="button" className="text-button" disabled={disabled || missing} onClick={() => onReveal(version.id)}>
            {t("projects.revealInFinder")}
          </UiBareButton>
          <UiBareButton
            type="button"
            className="secondary-button"
            disabled={disabled || label.trim() === ""}
            onClick={() => onSave(version.id, label, notes)}
          >
            {t("projects.saveVersion")}
          </UiBareButton>
          <UiBareButton type="button" className="text-button" disabled={disabled} onClick={() => onDelete(version.id)}>
            {t("projects.deleteVersion")}
          </UiBareButton>
        </div>
      </div>
    </details>
  );
}
