// The projects screen's commands: each runs while the screen is busy, takes the project list it answers and
// says how it went on the screen's line (and, for some, in a notification); a report export runs on its own,
// one at a time, and leaves the screen usable.

import { useState } from "react";
import { reveal_in_finder } from "../api/files";
import { pick_audio_file } from "../api/host";
import {
  add_project_linked_file,
  add_project_version,
  create_track_project,
  delete_track_project,
  pick_any_file,
  rename_track_project,
} from "../api/projects";
import { inspect_audio_file } from "../api/session";
import { dialog_title } from "../i18n/texts/saveDialogs";
import type { TextKey, TextValues } from "../i18n/translate";
import type { UiTone } from "../shell/kit";
import type { AnswerScope } from "../shell/lateAnswers";
import { notesAutosave } from "../shell/notesAutosave";
import { OneAtATime } from "../shell/oneAtATime";
import { status_line, type StatusLine } from "../shell/statusLine";
import type { AnalysisHistoryEntry, AppLanguage, TrackProject } from "../types/records";
import { path_last_component } from "./projectModel";
import { export_project_html_report, export_project_pdf_report } from "./projectReports";
import type { ProjectReportKind, VersionForm } from "./ProjectVersionsTab";

/** The project fields a command can refuse. */
export type ProjectField = "newName" | "name" | "versionLabel";

export interface ProjectCommandsOptions {
  project: TrackProject | null;
  language: AppLanguage;
  answers: AnswerScope;
  t: (key: TextKey, values?: TextValues) => string;
  /** Takes a command answer; the preferred project, else the selected one, stays selected. */
  take: (answer: TrackProject[], preferredId?: string | null) => void;
  fail: (error: unknown) => void;
  setMessage: (line: StatusLine) => void;
  /** Says why `field` was refused: the screen marks the field and moves the focus to it. */
  refuse: (field: ProjectField, text: string) => void;
  notify: (key: TextKey, tone: UiTone, values?: TextValues) => void;
}

export function useProjectCommands({ project, language, answers, t, take, fail, setMessage, refuse, notify }: ProjectCommandsOptions) {
  const [busy, setBusy] = useState(false);
  const [exporting, setExporting] = useState<ProjectReportKind | null>(null);
  // One export at a time; the buttons show which one runs.
  const [exportGuard] = useState(
    () =>
      new OneAtATime<ProjectReportKind>((kind) => {
        if (!answers.dropped()) setExporting(kind);
      }),
  );

  /** Runs one user-started sequence while the screen is busy. */
  const run = async (action: () => Promise<void>) => {
    setBusy(true);
    try {
      await action();
    } finally {
      if (!answers.dropped()) setBusy(false);
    }
  };

  /** Runs a command for the selected project, takes its answer and shows `success`; failures show the mapped error. */
  const command = (send: (projectId: string) => Promise<TrackProject[]>, success: TextKey, failure?: TextKey, tone?: UiTone) =>
    run(async () => {
      if (!project) return;
      try {
        take(await send(project.id), project.id);
        setMessage(status_line("done", t(success)));
        if (tone) notify(success, tone);
      } catch (error) {
        fail(error);
        if (failure) notify(failure, "danger");
      }
    });

  /** Creates a project named `name` and selects it; `onCreated` closes the name row. */
  const create = (name: string, onCreated: () => void) => {
    if (name.trim() === "") {
      refuse("newName", t("projects.nameRequired"));
      return;
    }
    void run(async () => {
      try {
        const answer = await create_track_project(name);
        take(answer, answer[0]?.id ?? null);
        onCreated();
        setMessage(status_line("done", t("projects.created")));
        notify("projects.created", "success");
      } catch (error) {
        fail(error);
        notify("projects.createFailed", "danger");
      }
    });
  };

  const rename = (name: string) => {
    if (!project || name.trim() === "") {
      refuse("name", t("projects.nameRequired"));
      return;
    }
    void command((id) => rename_track_project(id, name), "projects.renamed");
  };

  /** Deletes the selected project once confirmed, after the notes waiting for their save; `onDeleted` hears its id. */
  const deleteProject = (onDeleted: (projectId: string) => void) => {
    if (!project || !window.confirm(t("projects.deleteConfirm"))) return;
    const projectId = project.id;
    void run(async () => {
      await notesAutosave.flush();
      try {
        take(await delete_track_project(projectId), null);
        onDeleted(projectId);
        setMessage(status_line("done", t("projects.deleted")));
      } catch (error) {
        fail(error);
      }
    });
  };

  const reveal = (path: string) => {
    reveal_in_finder(path).catch(fail);
  };

  /**
   * Pick a file, then send its path for the selected project: a cancelled pick sends nothing. With
   * `failureNotice`, the outcome is also notified (`success`, or that notice).
   */
  const pickThenSend = (
    pick: () => Promise<string | null>,
    send: (projectId: string, path: string) => Promise<TrackProject[]>,
    success: TextKey,
    failureNotice?: TextKey,
  ) =>
    run(async () => {
      if (!project) return;
      const projectId = project.id;
      try {
        const path = await pick();
        if (!path) return;
        take(await send(projectId, path), projectId);
        setMessage(status_line("done", t(success)));
        if (failureNotice) notify(success, "success");
      } catch (error) {
        fail(error);
        if (failureNotice) notify(failureNotice, "danger");
      }
    });

  /** Pick, inspect, then send: a file that cannot be read sends nothing. */
  const pickAudio = (send: (projectId: string, path: string, fileName: string, format: string) => Promise<TrackProject[]>, success: TextKey, failure: TextKey) =>
    pickThenSend(
      () => pick_audio_file(dialog_title(language, "projectAudio")),
      async (projectId, path) => {
        const info = await inspect_audio_file(path);
        return send(projectId, path, info.fileName, info.format);
      },
      success,
      failure,
    );

  const addLinkedFile = () =>
    pickThenSend(
      () => pick_any_file(dialog_title(language, "projectLinkedFile")),
      (projectId, path) => add_project_linked_file(projectId, path_last_component(path), path),
      "projects.linkedFileAdded",
    );

  /** Adds the current check as a version with the form's label and notes. */
  const addVersion = (form: VersionForm, currentEntry: AnalysisHistoryEntry | null) => {
    if (!project || !currentEntry) return;
    if (form.label.trim() === "") {
      refuse("versionLabel", t("projects.versionLabelRequired"));
      return;
    }
    void command(
      (id) => add_project_version(id, form.label, form.notes, currentEntry),
      "projects.versionAdded",
      "projects.versionAddFailed",
      "success",
    );
  };

  /** Saves a report of the selected project; a cancelled dialog shows nothing. Exports leave the screen usable. */
  const exportReport = async (kind: ProjectReportKind) => {
    if (!project) return;
    await exportGuard.run(kind, async () => {
      try {
        const path = await (kind === "pdf" ? export_project_pdf_report : export_project_html_report)(project, language);
        if (answers.dropped() || path === null) return;
        const saved: TextKey = kind === "pdf" ? "projects.pdfSaved" : "projects.reportSaved";
        setMessage(status_line("done", t(saved, { path })));
        notify(saved, "success", { path });
      } catch (error) {
        if (answers.dropped()) return;
        fail(error);
        notify(kind === "pdf" ? "projects.pdfFailed" : "projects.reportFailed", "danger");
      }
    });
  };

  return { busy, exporting, command, create, rename, deleteProject, reveal, pickAudio, addLinkedFile, addVersion, exportReport };
}
