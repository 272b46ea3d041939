import { update_track_project_notes } from "../api/projects";
import type { TrackProject } from "../types/records";

type TimerId = ReturnType<typeof setTimeout>;

export interface NotesSaveCallbacks {
  onSaved?: (projects: TrackProject[]) => void;
  onError?: (error: unknown) => void;
}

interface PendingNotes extends NotesSaveCallbacks {
  projectId: string;
  notes: string;
}

export interface NotesAutosaveOptions {
  debounceMs: number;
  saveNotes: (projectId: string, notes: string) => Promise<TrackProject[]>;
  setTimeoutFn?: (callback: () => void, ms: number) => TimerId;
  clearTimeoutFn?: (id: TimerId) => void;
}

/**
 * Saves project notes after the user stops typing: one shared timer, the newest notes per project,
 * the projects saved one after another. A failing project never stops the others, and `flush`
 * never rejects, so the window can always close after it.
 */
export class NotesAutosave {
  private readonly debounceMs: number;
  private readonly saveNotes: (projectId: string, notes: string) => Promise<TrackProject[]>;
  private readonly setTimeoutFn: (callback: () => void, ms: number) => TimerId;
  private readonly clearTimeoutFn: (id: TimerId) => void;

  private readonly pending = new Map<string, PendingNotes>();
  private timerId: TimerId | null = null;
  private flushPromise: Promise<void> | null = null;

  constructor(options: NotesAutosaveOptions) {
    this.debounceMs = options.debounceMs;
    this.saveNotes = options.saveNotes;
    this.setTimeoutFn = options.setTimeoutFn ?? ((callback, ms) => setTimeout(callback, ms));
    this.clearTimeoutFn = options.clearTimeoutFn ?? ((id) => clearTimeout(id));
  }

  schedule(projectId: string, notes: string, callbacks: NotesSaveCallbacks = {}): void {
    this.pending.set(projectId, { projectId, notes, ...callbacks });
    this.stopTimer();
    this.timerId = this.setTimeoutFn(() => {
      this.timerId = null;
      void this.flush();
    }, this.debounceMs);
  }

  /** True while notes wait for their save or a save runs. */
  hasPending(): boolean {
    return this.pending.size > 0 || this.flushPromise !== null;
  }

  async flush(): Promise<void> {
    this.stopTimer();
    if (this.flushPromise !== null) {
      await this.flushPromise;
      if (this.pending.size > 0) {
        await this.flush();
      }
      return;
    }
    if (this.pending.size === 0) {
      return;
    }
    const entries = [...this.pending.values()];
    this.pending.clear();
    this.flushPromise = this.persist(entries);
    try {
      await this.flushPromise;
    } finally {
      this.flushPromise = null;
    }
    if (this.pending.size > 0) {
      await this.flush();
    }
  }

  async persist(entries: readonly PendingNotes[]): Promise<void> {
    for (const entry of entries) {
      try {
        const projects = await this.saveNotes(entry.projectId, entry.notes);
        entry.onSaved?.(projects);
      } catch (error) {
        entry.onError?.(error);
      }
    }
  }

  private stopTimer(): void {
    if (this.timerId !== null) {
      this.clearTimeoutFn(this.timerId);
      this.timerId = null;
    }
  }
}

/** The one instance the whole interface shares; the shell flushes it before the window closes. */
export const notesAutosave = new NotesAutosave({
  debounceMs: 500,
  saveNotes: update_track_project_notes,
});
