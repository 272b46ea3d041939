import type { Ref } from "react";
import { translate } from "../i18n/translate";
import type { RefusalAttributes } from "../shell/fieldRefusal";
import { format_date_time } from "../i18n/format";
import type { AppLanguage, ReferenceEntry, TrackProject } from "../types/records";
import { path_last_component } from "./projectModel";
import { isolate_text } from "../i18n/isolate";
import { UiBareButton, UiName, UiSelect } from "../shell/kit";

export const MAX_PROJECT_NAME = 80;
export const MAX_PROJECT_NOTES = 10000;

export interface ProjectOverviewTabProps {
  project: TrackProject;
  language: AppLanguage;
  busy: boolean;
  nameDraft: string;
  notesDraft: string;
  notesSaving: boolean;
  references: readonly ReferenceEntry[];
  referenceMissing: boolean;
  onNameDraftChange: (name: string) => void;
  nameField?: Ref<HTMLInputElement>;
  /** How the name field says it was refused (nothing when it was not). */
  nameRefusal?: RefusalAttributes;
  onRename: () => void;
  onNotesChange: (notes: string) => void;
  onNotesBlur: () => void;
  onPickReference: () => void;
  onClearReference: () => void;
  onLibraryReference: (referenceId: string | null) => void;
  onRevealReference: () => void;
}

/** The project's name, notes and pinned reference. */
export function ProjectOverviewTab({
  project,
  language,
  busy,
  nameDraft,
  notesDraft,
  notesSaving,
  references,
  referenceMissing,
  onNameDraftChange,
  nameField,
  nameRefusal,
  onRename,
  onNotesChange,
  onNotesBlur,
  onPickReference,
  onClearReference,
  onLibraryReference,
  onRevealReference,
}: ProjectOverviewTabProps) {
  const t = (key: Parameters<typeof translate>[1], values?: Record<string, string>) => translate(language, key, values);
  const reference = project.referencePath;
  const chooseKey = !reference ? "projects.chooseReference" : referenceMissing ? "projects.findFile" : "projects.replaceReference";
  return (
    <>
      <section className="project-details-editor">
        <div className="project-details-fields">
          <label className="project-field">
            <span>{t("projects.name")}</span>
            <input
              ref={nameField}
              type="text"
              value={nameDraft}
              {...nameRefusal}
              maxLength={MAX_PROJECT_NAME}
              onChange={(event) => onNameDraftChange(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") onRename();
              }}
            />
          </label>
          <UiBareButton
            type="button"
            className="secondary-button"
            disabled={busy || nameDraft.trim() === "" || nameDraft === project.name}
            onClick={onRename}
          >
            {t("projects.rename")}
          </UiBareButton>
        </div>
        <label className="project-notes-editor">
          <span className="project-notes-caption">
            <span>{t("projects.projectNotes")}</span>
            <small>
              {notesSaving
                ? t("projects.notesSaving")
                : t("projects.notesSavedAt", { date: format_date_time(project.notesUpdatedAtMs, language) })}
            </small>
          </span>
          <textarea
            value={notesDraft}
            maxLength={MAX_PROJECT_NOTES}
            rows={4}
            placeholder={t("projects.projectNotesPlaceholder")}
            onChange={(event) => onNotesChange(event.target.value)}
            onBlur={onNotesBlur}
          />
        </label>
      </section>
      <section className="project-reference-row">
        <div className="project-reference-file">
          <span className="project-caption">{t("projects.reference")}</span>
          <strong>{reference ? <UiName>{path_last_component(reference)}</UiName> : t("projects.noReference")}</strong>
          {reference ? (
            <small className="project-path" title={reference}>
              <UiName>{reference}</UiName>
            </small>
          ) : null}
          {reference && referenceMissing ? (
            <p className="project-file-status is-missing" role="alert">
              {t("projects.referenceMissing")}
            </p>
          ) : null}
        </div>
        <div className="project-reference-actions">
          {references.length > 0 ? (
            <label className="project-reference-library-select">
              <span>{t("projects.referenceLibrary")}</span>
              <UiSelect
                value={project.referenceId ?? ""}
                disabled={busy}
                onChange={(event) => onLibraryReference(event.target.value || null)}
              >
                <option value="">{t("projects.referenceLibraryNone")}</option>
                {references.map((entry) => (
                  <option key={entry.id} value={entry.id}>
                    {entry.artist ? `${isolate_text(entry.title)} · ${isolate_text(entry.artist)}` : isolate_text(entry.title)}
                  </option>
                ))}
              </UiSelect>
            </label>
          ) : null}
          <div className="project-reference-buttons">
            <UiBareButton type="button" className="secondary-button" disabled={busy} onClick={onPickReference}>
              {t(chooseKey)}
            </UiBareButton>
            {reference ? (
              <>
                <UiBareButton type="button" className="text-button" disabled={busy || referenceMissing} onClick={onRevealReference}>
                  {t("projects.revealInFinder")}
                </UiBareButton>
                <UiBareButton type="button" className="text-button" disabled={busy} onClick={onClearReference}>
                  {t("projects.clearReference")}
                </UiBareButton>
              </>
            ) : null}
          </div>
        </div>
      </section>
    </>
  );
}
