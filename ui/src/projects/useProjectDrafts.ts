// The selected project's name and notes as the user edits them. The name draft follows the stored name. The
// notes are saved as the user types (shell/notesAutosave): notes typed but not yet stored are kept per
// project, so a stored answer never overwrites them in the editor, and whatever still waits is sent when the
// screen goes. Once stored, the notes stay in the editor as typed while the store's copy is them trimmed.

import { useEffect, useRef, useState, type RefObject } from "react";
import type { AnswerScope } from "../shell/lateAnswers";
import { notesAutosave } from "../shell/notesAutosave";
import type { TrackProject } from "../types/records";
import { project_drafts } from "./projectModel";

export interface ProjectDraftsOptions {
  project: TrackProject | null;
  /** The id of the project shown now, read when a save answers. */
  selectedRef: RefObject<string>;
  answers: AnswerScope;
  take: (answer: TrackProject[]) => void;
  fail: (error: unknown) => void;
}

export function useProjectDrafts({ project, selectedRef, answers, take, fail }: ProjectDraftsOptions) {
  const [nameDraft, setNameDraft] = useState("");
  const [notesDraft, setNotesDraft] = useState("");
  const [notesSaving, setNotesSaving] = useState(false);
  const unsavedNotes = useRef(new Map<string, string>());
  // What the notes editor holds and for which project, so that a stored answer replaces it only when it
  // says something else.
  const shownNotes = useRef({ projectId: "", notes: "" });

  // Notes still waiting for their save are sent when the screen goes (their answers are dropped with it).
  useEffect(
    () => () => {
      void notesAutosave.flush();
    },
    [],
  );

  // Drafts follow the stored project, except notes the user typed that are still on their way.
  const projectIdShown = project?.id ?? "";
  useEffect(() => {
    const shown = shownNotes.current.projectId === projectIdShown ? shownNotes.current.notes : undefined;
    const drafts = project_drafts(project?.name, project?.notes, unsavedNotes.current.get(projectIdShown), shown);
    shownNotes.current = { projectId: projectIdShown, notes: drafts.notes };
    setNameDraft(drafts.name);
    setNotesDraft(drafts.notes);
    setNotesSaving(drafts.saving);
  }, [projectIdShown, project?.name, project?.notes]);

  const changeNotes = (notes: string) => {
    if (!project) return;
    const projectId = project.id;
    shownNotes.current = { projectId, notes };
    setNotesDraft(notes);
    setNotesSaving(true);
    unsavedNotes.current.set(projectId, notes);
    notesAutosave.schedule(projectId, notes, {
      onSaved: (answer) => {
        if (unsavedNotes.current.get(projectId) === notes) unsavedNotes.current.delete(projectId);
        take(answer);
        if (!answers.dropped() && selectedRef.current === projectId && !unsavedNotes.current.has(projectId)) setNotesSaving(false);
      },
      onError: (error) => {
        if (answers.dropped()) return;
        fail(error);
        if (selectedRef.current === projectId) setNotesSaving(false);
      },
    });
  };

  /** Forgets the unsaved notes of a project that is gone. */
  const forgetNotes = (projectId: string) => {
    unsavedNotes.current.delete(projectId);
  };

  return { nameDraft, setNameDraft, notesDraft, notesSaving, changeNotes, forgetNotes };
}
