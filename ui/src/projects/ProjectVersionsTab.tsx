import type { FormEvent, Ref } from "react";
import type { RefusalAttributes } from "../shell/fieldRefusal";
import { translate } from "../i18n/translate";
import type { AnalysisHistoryEntry, AppLanguage, TrackProject } from "../types/records";
import { ProjectComparison } from "./ProjectComparison";
import { MAX_VERSION_LABEL, MAX_VERSION_NOTES, ProjectVersionEntry } from "./ProjectVersionEntry";
import { holds_history_entry, is_path_missing, path_availability, type AvailabilityMap, type ComparedVersions } from "./projectModel";
import { UiBareButton, UiName } from "../shell/kit";
import { useGrowingCount } from "../shell/growingList";

export interface VersionForm {
  label: string;
  notes: string;
}

/** The report form being exported, if any. */
export type ProjectReportKind = "pdf" | "html";

export interface ProjectVersionsTabProps {
  project: TrackProject;
  language: AppLanguage;
  busy: boolean;
  currentEntry: AnalysisHistoryEntry | null;
  form: VersionForm;
  compared: ComparedVersions;
  availability: AvailabilityMap;
  onFormChange: (form: VersionForm) => void;
  labelField?: Ref<HTMLInputElement>;
  /** How the label field says it was refused (nothing when it was not). */
  labelRefusal?: RefusalAttributes;
  onAddVersion: () => void;
  onComparedChange: (compared: ComparedVersions) => void;
  onOpenVersion: (versionId: string) => void;
  onOpenMasters: (fromPath: string, toPath: string) => void;
  onRelink: (versionId: string) => void;
  onReveal: (path: string) => void;
  onSave: (versionId: string, label: string, notes: string) => void;
  onDelete: (versionId: string) => void;
  exporting: ProjectReportKind | null;
  onExport: (kind: ProjectReportKind) => void;
}

/** The check just made as a new version, the comparison of two versions and the version list. */
export function ProjectVersionsTab({
  project,
  language,
  busy,
  currentEntry,
  form,
  compared,
  availability,
  onFormChange,
  labelField,
  labelRefusal,
  onAddVersion,
  onComparedChange,
  onOpenVersion,
  onOpenMasters,
  onRelink,
  onReveal,
  onSave,
  onDelete,
  exporting,
  onExport,
}: ProjectVersionsTabProps) {
  const t = (key: Parameters<typeof translate>[1], values?: Record<string, string | number>) => translate(language, key, values);
  const versions = project.versions;
  const left = versions.find((version) => version.id === compared.fromId) ?? null;
  const right = versions.find((version) => version.id === compared.toId) ?? null;
  // The list of up to 100 versions goes on the page a few rows a frame (../shell/growingList).
  const shownVersions = useGrowingCount(versions.length, project.id);
  // A report button keeps the focus while its export runs: the kit's button waits busy instead of disabled.
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onAddVersion();
  };
  return (
    <>
      {currentEntry ? (
        <section className="project-add-version">
          <div className="project-section-heading">
            <div>
              <h4>{t("projects.addCurrent")}</h4>
              <p>{t("projects.addCurrentHint")}</p>
            </div>
            <strong className="project-current-file">
              <UiName>{currentEntry.fileName}</UiName>
            </strong>
          </div>
          {holds_history_entry(project, currentEntry) ? (
            <p className="project-inline-note">{t("projects.alreadyAdded")}</p>
          ) : (
            <form className="project-version-form" onSubmit={submit}>
              <label className="project-field">
                <span>{t("projects.versionLabel")}</span>
                <input
                  ref={labelField}
                  type="text"
                  value={form.label}
                  {...labelRefusal}
                  maxLength={MAX_VERSION_LABEL}
                  onChange={(event) => onFormChange({ ...form, label: event.target.value })}
                />
              </label>
              <label className="project-field">
                <span>{t("projects.notes")}</span>
                <textarea
                  value={form.notes}
                  maxLength={MAX_VERSION_NOTES}
                  rows={2}
                  placeholder={t("projects.notesPlaceholder")}
                  onChange={(event) => onFormChange({ ...form, notes: event.target.value })}
                />
              </label>
              <UiBareButton type="submit" className="primary-button" disabled={busy}>
                {t("projects.addVersion")}
              </UiBareButton>
            </form>
          )}
        </section>
      ) : null}
      {versions.length >= 2 && left && right ? (
        <ProjectComparison
          project={project}
          leftVersion={left}
          rightVersion={right}
          leftVersionId={left.id}
          rightVersionId={right.id}
          language={language}
          onLeftChange={(fromId) => onComparedChange({ ...compared, fromId })}
          onRightChange={(toId) => onComparedChange({ ...compared, toId })}
          canOpenMasters={!is_path_missing(availability, left.historyEntry.path) && !is_path_missing(availability, right.historyEntry.path)}
          onOpenMasters={() => onOpenMasters(left.historyEntry.path, right.historyEntry.path)}
        />
      ) : null}
      <section className="project-versions-section">
        <div className="project-section-heading">
          <h4>{t("projects.versions")}</h4>
          <span>{t("projects.versionCount", { count: versions.length })}</span>
          {versions.length > 0 ? (
            <div className="project-report-actions">
              <UiBareButton
                type="button"
                className="secondary-button"
                disabled={exporting !== null}
                onClick={() => onExport("pdf")}
              >
                {exporting === "pdf" ? t("projects.exporting") : t("projects.exportPdf")}
              </UiBareButton>
              <UiBareButton
                type="button"
                className="text-button"
                disabled={exporting !== null}
                onClick={() => onExport("html")}
              >
                {exporting === "html" ? t("projects.exporting") : t("projects.exportHtml")}
              </UiBareButton>
            </div>
          ) : null}
        </div>
        {versions.length > 0 ? (
          <div className="project-version-list">
            {versions.slice(0, shownVersions).map((version) => (
              <ProjectVersionEntry
                key={version.id}
                version={version}
                language={language}
                disabled={busy}
                isFileAvailable={path_availability(availability, version.historyEntry.path)}
                onOpenInCompare={() => onOpenVersion(version.id)}
                onRelink={onRelink}
                onReveal={() => onReveal(version.historyEntry.path)}
                onSave={onSave}
                onDelete={onDelete}
              />
            ))}
          </div>
        ) : (
          <p className="project-inline-note">{t("projects.noVersions")}</p>
        )}
      </section>
    </>
  );
}
