import { Files, Compass, FolderKanban, GitCompareArrows, LayoutDashboard, ListChecks, Plus, Route, X } from "lucide-react";
import { ProjectDirectionPanes } from "./ProjectDirectionPanes";
import { translate_creative } from "../creative/creativeText";
import { production_wizard_text } from "../production/productionWizardText";
import { ProjectProductionPanes } from "./ProjectProductionPanes";
import { useCallback, useEffect, useEffectEvent, useId, useMemo, useRef, useState, type ReactNode } from "react";
import { map_error_message } from "../api/host";
import {
  delete_project_linked_file,
  delete_project_version,
  relink_project_version_source,
  set_track_project_reference,
  set_track_project_reference_entry,
  set_track_project_status,
  update_project_version,
} from "../api/projects";
import { translate, type TextKey, type TextValues } from "../i18n/translate";
import { useScreenAnswers } from "../shell/lateAnswers";
import { notesAutosave } from "../shell/notesAutosave";
import { take_request } from "../shell/navigationRequests";
import type { TrackProjectsWorkspaceProps } from "../shell/screenProps";
import { UiBareButton, UiIconButton, UiName, UiSelect, UiTabs, useViewFocus, type UiTabItem, type UiTone } from "../shell/kit";
import { ToolMessage } from "../shell/ToolMessage";
import { EMPTY_STATUS_LINE, rejection_kind, status_line, type StatusLine } from "../shell/statusLine";
import { refusal_attributes } from "../shell/fieldRefusal";
import { TRACK_PROJECT_STATUSES, type TrackProject, type TrackProjectStatus } from "../types/records";
import { ProjectActionsMenu } from "./ProjectActionsMenu";
import { MAX_PROJECT_NAME, ProjectOverviewTab } from "./ProjectOverviewTab";
import { ProjectFilesTab } from "./ProjectFilesTab";
import { ProjectVersionsTab, type VersionForm } from "./ProjectVersionsTab";
import { ReleaseReadinessPanel } from "./ReleaseReadinessPanel";
import {
  PROJECT_TABS,
  apply_projects,
  is_path_missing,
  next_version_number,
  path_availability,
  pick_compared_versions,
  selected_project,
  version_compare_files,
  type ComparedVersions,
  type ProjectTab,
} from "./projectModel";
import { final_version } from "./releaseReadiness";
import { useProjectCommands, type ProjectField } from "./useProjectCommands";
import { useProjectDrafts } from "./useProjectDrafts";
import { useProjectsLoad } from "./useProjectsLoad";

const TAB_ICONS: Record<string, ReactNode> = {
  overview: <LayoutDashboard size={15} aria-hidden="true" />,
  direction: <Compass size={15} aria-hidden="true" />,
  production: <Route size={15} aria-hidden="true" />,
  versions: <GitCompareArrows size={15} aria-hidden="true" />,
  readiness: <ListChecks size={15} aria-hidden="true" />,
  files: <Files size={15} aria-hidden="true" />,
};

const TAB_LABELS: Record<string, TextKey> = {
  overview: "projects.overview",
  versions: "projects.versionsTab",
  readiness: "projects.readinessTab",
  files: "projects.filesTab",
};

/** The tab a request asks for, when this screen shows it. */
function shown_tab(tab: string | null | undefined): ProjectTab | null {
  return PROJECT_TABS.find((candidate) => candidate === tab) ?? null;
}

/** The projects screen: the project list and the selected project in its tabs. */
export function TrackProjectsWorkspace({ language, currentEntry, openRequest, onOpenInCompare, onStatusChange }: TrackProjectsWorkspaceProps) {
  const [projects, setProjects] = useState<TrackProject[]>([]);
  // A request not yet acted on chooses the first project and tab shown; one already taken was served before.
  const pendingOpen = openRequest && !openRequest.taken ? openRequest.payload : null;
  const [selectedId, setSelectedId] = useState(pendingOpen?.projectId ?? "");
  const [activeTab, setActiveTab] = useState<ProjectTab>(shown_tab(pendingOpen?.tab) ?? "overview");
  const [creating, setCreating] = useState(false);
  const [newName, setNewName] = useState("");
  const [message, setMessage] = useState<StatusLine>(EMPTY_STATUS_LINE);
  // The field the shown line refuses; any later line ends the refusal.
  const [refusal, setRefusal] = useState<{ field: ProjectField; line: StatusLine } | null>(null);
  const refusedField = refusal && refusal.line === message ? refusal.field : null;
  const messageId = useId();
  const [compared, setCompared] = useState<ComparedVersions>({ fromId: "", toId: "" });
  const [versionForm, setVersionForm] = useState<VersionForm>({ label: "", notes: "" });

  const answers = useScreenAnswers();
  const selectedRef = useRef(selectedId);
  const createField = useRef<HTMLInputElement>(null);
  const nameField = useRef<HTMLInputElement>(null);
  const versionLabelField = useRef<HTMLInputElement>(null);
  const rootRef = useRef<HTMLElement>(null);

  const project = selected_project(projects, selectedId);
  const t = useCallback((key: TextKey, values?: TextValues) => translate(language, key, values), [language]);
  const fail = useCallback((error: unknown) => setMessage(status_line(rejection_kind(error), map_error_message(language, error))), [language]);
  const showFailure = useCallback((text: string) => setMessage(status_line("failure", text)), []);
  const notify = useCallback((key: TextKey, tone: UiTone, values?: TextValues) => onStatusChange(t(key, values), tone), [onStatusChange, t]);
  const refuse = useCallback((field: ProjectField, text: string) => {
    const line = status_line("refusal", text);
    setMessage(line);
    setRefusal({ field, line });
  }, []);
  // A refused field takes the focus, also when the button that sent it had it.
  useEffect(() => {
    if (!refusal) return;
    const fields = { newName: createField, name: nameField, versionLabel: versionLabelField };
    fields[refusal.field].current?.focus();
  }, [refusal]);

  const select = useCallback((id: string) => {
    selectedRef.current = id;
    setSelectedId(id);
  }, []);

  /** Takes a command answer; the preferred project, else the selected one, stays selected. */
  const take = useCallback(
    (answer: TrackProject[], preferredId?: string | null) => {
      if (answers.dropped()) return;
      const next = apply_projects(answer, selectedRef.current, preferredId);
      setProjects(next.projects);
      select(next.selectedId);
    },
    [select, answers],
  );

  const { nameDraft, setNameDraft, notesDraft, notesSaving, changeNotes, forgetNotes } = useProjectDrafts({ project, selectedRef, answers, take, fail });
  const { busy, exporting, command, create, rename, deleteProject, reveal, pickAudio, addLinkedFile, addVersion, exportReport } =
    useProjectCommands({ project, language, answers, t, take, fail, setMessage, refuse, notify });

  const { references, availability } = useProjectsLoad({ language, projects, take, fail });

  // A project asked for by another screen is shown once.
  useEffect(() => {
    if (!openRequest || !take_request(openRequest)) return;
    select(openRequest.payload.projectId);
    setActiveTab(shown_tab(openRequest.payload.tab) ?? "overview");
  }, [openRequest, select]);

  const projectIdShown = project?.id ?? "";
  const versionCount = project?.versions.length ?? 0;
  const restartVersionForm = useEffectEvent(() => {
    if (project && currentEntry) {
      setVersionForm({ label: t("projects.defaultVersionLabel", { number: next_version_number(project) }), notes: "" });
    } else {
      setVersionForm({ label: "", notes: "" });
    }
  });
  // The form restarts when the project, its number of versions, the check or the language changes; an
  // edit of the same project (its notes, a version's label) leaves what the user typed in the form.
  useEffect(() => {
    restartVersionForm();
  }, [projectIdShown, versionCount, currentEntry?.id, language]);

  const repickCompared = useEffectEvent(() => {
    setCompared((remembered) => pick_compared_versions(project?.versions ?? [], remembered));
  });
  useEffect(() => {
    repickCompared();
  }, [projectIdShown, versionCount]);

  useEffect(() => {
    if (creating) createField.current?.focus();
  }, [creating]);
  // The name row closes when the project is created (or the row is cancelled), and a deleted project
  // gives way to another or to the empty state: the focus goes to the project shown, else to the start.
  useViewFocus(rootRef, `${creating}:${project?.id ?? ""}`, creating ? ".project-create-row input" : ".project-active-header h3");

  const chooseProject = (id: string) => {
    void notesAutosave.flush();
    select(id);
  };

  const finalFileAvailability = useMemo(() => {
    const finalVersion = project ? final_version(project) : null;
    return finalVersion ? path_availability(availability, finalVersion.historyEntry.path) : null;
  }, [project, availability]);

  const tabItems: UiTabItem<ProjectTab>[] = PROJECT_TABS.map((id) => ({
    id,
    label: (
      <span className="project-tab-label">
        {TAB_ICONS[id]}
        <span>
          {id === "direction"
            ? translate_creative(language, "creative.tab")
            : id === "production"
              ? production_wizard_text(language, "tab")
              : t(TAB_LABELS[id])}
        </span>
      </span>
    ),
  }));

  const referenceMissing = is_path_missing(availability, project?.referencePath);

  const renderTab = (shown: TrackProject): ReactNode => {
    switch (activeTab) {
      case "versions":
        return (
          <ProjectVersionsTab
            project={shown}
            language={language}
            busy={busy}
            currentEntry={currentEntry}
            form={versionForm}
            compared={compared}
            availability={availability}
            onFormChange={setVersionForm}
            labelField={versionLabelField}
            labelRefusal={refusal_attributes(refusedField === "versionLabel", messageId)}
            onAddVersion={() => addVersion(versionForm, currentEntry)}
            onComparedChange={setCompared}
            onOpenVersion={(versionId) => {
              const files = version_compare_files(shown, versionId, availability);
              if (files) onOpenInCompare(files.trackPath, files.referencePath, "reference");
            }}
            onOpenMasters={(fromPath, toPath) => onOpenInCompare(fromPath, toPath, "masters")}
            onRelink={(versionId) =>
              void pickAudio(
                (id, path, fileName, format) => relink_project_version_source(id, versionId, path, fileName, format),
                "projects.fileRelinked",
                "projects.fileRelinkFailed",
              )
            }
            onReveal={reveal}
            onSave={(versionId, label, notes) =>
              void command((id) => update_project_version(id, versionId, label, notes), "projects.versionUpdated")
            }
            onDelete={(versionId) => {
              if (!window.confirm(t("projects.versionDeleteConfirm"))) return;
              void command((id) => delete_project_version(id, versionId), "projects.versionDeleted");
            }}
            exporting={exporting}
            onExport={(kind) => void exportReport(kind)}
          />
        );
      case "readiness":
        return (
          <ReleaseReadinessPanel
            project={shown}
            language={language}
            finalFileAvailability={finalFileAvailability}
            disabled={busy}
            onProjectsChange={(answer) => take(answer, shown.id)}
            onMessage={setMessage}
          />
        );
      case "files":
        return (
          <ProjectFilesTab
            project={shown}
            language={language}
            busy={busy}
            availability={availability}
            onAdd={() => void addLinkedFile()}
            onRemove={(fileId) => {
              if (!window.confirm(t("projects.linkedFileDeleteConfirm"))) return;
              void command((id) => delete_project_linked_file(id, fileId), "projects.linkedFileDeleted");
            }}
            onReveal={reveal}
          />
        );
      default:
        return (
          <ProjectOverviewTab
            project={shown}
            language={language}
            busy={busy}
            nameDraft={nameDraft}
            notesDraft={notesDraft}
            notesSaving={notesSaving}
            references={references}
            referenceMissing={referenceMissing}
            onNameDraftChange={setNameDraft}
            nameField={nameField}
            nameRefusal={refusal_attributes(refusedField === "name", messageId)}
            onRename={() => rename(nameDraft)}
            onNotesChange={changeNotes}
            onNotesBlur={() => void notesAutosave.flush()}
            onPickReference={() =>
              void pickAudio(
                (id, path) => set_track_project_reference(id, path),
                "projects.referenceSaved",
                "projects.referenceFailed",
              )
            }
            onClearReference={() => void command((id) => set_track_project_reference(id, null), "projects.referenceCleared")}
            onLibraryReference={(referenceId) =>
              void command(
                (id) => set_track_project_reference_entry(id, referenceId),
                referenceId ? "projects.referenceSaved" : "projects.referenceCleared",
              )
            }
            onRevealReference={() => shown.referencePath && reveal(shown.referencePath)}
          />
        );
    }
  };

  const createRow = creating ? (
    <form
      className="project-create-row"
      data-tour={projects.length === 0 ? "projects-start" : undefined}
      onSubmit={(event) => {
        event.preventDefault();
        create(newName, () => {
          setNewName("");
          setCreating(false);
          setActiveTab("overview");
        });
      }}
    >
      <label className="project-field">
        <span>{t("projects.name")}</span>
        <input
          ref={createField}
          type="text"
          value={newName}
          {...refusal_attributes(refusedField === "newName", messageId)}
          maxLength={MAX_PROJECT_NAME}
          placeholder={t("projects.namePlaceholder")}
          onChange={(event) => setNewName(event.target.value)}
        />
      </label>
      <div className="project-create-actions">
        <UiBareButton type="submit" className="primary-button" disabled={busy}>
          {t("projects.create")}
        </UiBareButton>
        <UiIconButton
          className="secondary-button project-create-cancel"
          aria-label={t("projects.cancelCreate")}
          disabled={busy}
          onClick={() => {
            setCreating(false);
            setNewName("");
          }}
        >
          <X size={16} aria-hidden="true" />
        </UiIconButton>
      </div>
    </form>
  ) : null;

  return (
    <section ref={rootRef} className="track-projects track-projects-standalone" id="track-projects" aria-label={t("projects.title")}>
      <div className="track-projects-content">
        {projects.length === 0 && !creating ? (
          <div className="project-empty-state" data-tour="projects-start">
            <span className="project-empty-state-icon" aria-hidden="true">
              <FolderKanban size={28} />
            </span>
            <h3>{t("projects.emptyTitle")}</h3>
            <p>{t("projects.emptyHint")}</p>
            <button type="button" className="primary-button project-new-button" onClick={() => setCreating(true)}>
              <Plus size={16} aria-hidden="true" />
              {t("projects.new")}
            </button>
          </div>
        ) : null}
        {projects.length > 0 ? (
          <div className="project-workspace-toolbar" data-tour="projects-start">
            <label className="project-field project-active-select">
              <span>{t("projects.active")}</span>
              <select value={project?.id ?? ""} onChange={(event) => chooseProject(event.target.value)}>
                {projects.map((candidate) => (
                  <option key={candidate.id} value={candidate.id} dir="auto">
                    {candidate.name}
                  </option>
                ))}
              </select>
            </label>
            <span className="project-count">{t("projects.count", { count: projects.length })}</span>
            {!creating ? (
              <button type="button" className="secondary-button project-new-button" onClick={() => setCreating(true)}>
                <Plus size={16} aria-hidden="true" />
                {t("projects.new")}
              </button>
            ) : null}
          </div>
        ) : null}
        {createRow}
        {project ? (
          <>
            <header className="project-active-header">
              <div className="project-active-title">
                <span className="project-caption">{t("projects.workspace")}</span>
                <h3>
                  <UiName>{project.name}</UiName>
                </h3>
              </div>
              <label className="project-status-field">
                <span>{t("projects.status")}</span>
                <UiSelect
                  value={project.status}
                  disabled={busy}
                  onChange={(event) =>
                    void command((id) => set_track_project_status(id, event.target.value as TrackProjectStatus), "projects.statusSaved")
                  }
                >
                  {TRACK_PROJECT_STATUSES.map((status) => (
                    <option key={status} value={status}>
                      {t(`projects.status.${status}`)}
                    </option>
                  ))}
                </UiSelect>
              </label>
              <ProjectActionsMenu label={t("projects.projectMenu")}>
                <UiBareButton type="button" className="text-button" disabled={busy} onClick={() => deleteProject(forgetNotes)}>
                  {t("projects.delete")}
                </UiBareButton>
              </ProjectActionsMenu>
            </header>
            <UiTabs
              activeId={activeTab}
              ariaLabel={t("projects.tabsAria")}
              className="project-tabs"
              idPrefix="project-tab"
              items={tabItems}
              onChange={(tab) => {
                // A status line belongs to the tab it was said on: another tab starts without it.
                if (tab !== activeTab) setMessage(EMPTY_STATUS_LINE);
                setActiveTab(tab);
              }}
              panelId="project-workspace-panel"
            />
            <div className="project-tab-panel" id="project-workspace-panel" role="tabpanel" aria-labelledby={`project-tab-${activeTab}`}>
              {activeTab === "direction" || activeTab === "production" ? null : renderTab(project)}
              <ProjectDirectionPanes
                language={language}
                projects={projects}
                shownProjectId={activeTab === "direction" ? project.id : null}
                onProjectsChange={(answer) => take(answer, project.id)}
                onError={showFailure}
              />
              <ProjectProductionPanes
                language={language}
                projects={projects}
                shownProjectId={activeTab === "production" ? project.id : null}
                onProjectsChange={(answer) => take(answer, project.id)}
                onError={showFailure}
                onStatusChange={onStatusChange}
              />
            </div>
          </>
        ) : null}
        {message.text !== "" ? <ToolMessage id={messageId} line={message} /> : null}
      </div>
    </section>
  );
}
