import { translate } from "../i18n/translate";
import type { AppLanguage, TrackProject } from "../types/records";
import { is_path_missing, type AvailabilityMap } from "./projectModel";
import { UiBareButton, UiName } from "../shell/kit";

export interface ProjectFilesTabProps {
  project: TrackProject;
  language: AppLanguage;
  busy: boolean;
  availability: AvailabilityMap;
  onAdd: () => void;
  onRemove: (fileId: string) => void;
  onReveal: (path: string) => void;
}

/** Artwork, lyrics, stems and other material the project keeps by path. */
export function ProjectFilesTab({ project, language, busy, availability, onAdd, onRemove, onReveal }: ProjectFilesTabProps) {
  const t = (key: Parameters<typeof translate>[1]) => translate(language, key);
  return (
    <section className="project-linked-files">
      <div className="project-section-heading">
        <div>
          <h4>{t("projects.linkedFiles")}</h4>
          <p>{t("projects.linkedFilesHint")}</p>
        </div>
        <UiBareButton type="button" className="secondary-button" disabled={busy} onClick={onAdd}>
          {t("projects.addLinkedFile")}
        </UiBareButton>
      </div>
      {project.linkedFiles.length > 0 ? (
        <ul className="project-linked-file-list">
          {project.linkedFiles.map((file) => {
            const missing = is_path_missing(availability, file.path);
            return (
              <li key={file.id} data-missing={missing}>
                <span className="project-linked-file-text">
                  <strong>
                    <UiName>{file.label}</UiName>
                  </strong>
                  <small className="project-path" title={file.path}>
                    <UiName>{file.path}</UiName>
                  </small>
                  {missing ? <em className="project-file-status is-missing">{t("projects.fileMissing")}</em> : null}
                </span>
                <span className="project-linked-file-actions">
                  <UiBareButton type="button" className="text-button" disabled={busy || missing} onClick={() => onReveal(file.path)}>
                    {t("projects.revealInFinder")}
                  </UiBareButton>
                  <UiBareButton type="button" className="text-button" disabled={busy} onClick={() => onRemove(file.id)}>
                    {t("projects.removeLinkedFile")}
                  </UiBareButton>
                </span>
              </li>
            );
          })}
        </ul>
      ) : (
        <p className="project-inline-note">{t("projects.noLinkedFiles")}</p>
      )}
    </section>
  );
}
