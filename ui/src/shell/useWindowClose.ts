// The desktop window's close: the window is held until the pending settings and notes are saved (or their
// saves have failed) and the files the user has just asked to save are written (for at most
// `WRITES_BOUND_MS`), then destroyed; a close request that arrives once the saves are done is let through.
// While the close waits for anything, `saving` is true, and the frame says so.

import { useRef, useState } from "react";
import { destroy_window, is_desktop_shell, listen_close_requested } from "../api/host";
import type { NotesAutosave } from "./notesAutosave";
import { pendingWrites as sharedWrites, type PendingWrites } from "./pendingWrites";
import type { SettingsSaveScheduler } from "./settingsSaveScheduler";
import { useHostEvent } from "./useHostEvent";

/** How long a close waits for a file being written (a report the user has just saved) at most. */
export const WRITES_BOUND_MS = 10_000;

export function useWindowClose(scheduler: SettingsSaveScheduler, notesAutosave: NotesAutosave, writes: PendingWrites = sharedWrites) {
  const closing = useRef(false);
  const [saving, setSaving] = useState(false);
  useHostEvent(
    listen_close_requested,
    async (event) => {
      if (closing.current) {
        return;
      }
      event.preventDefault();
      if (notesAutosave.hasPending() || writes.size > 0) setSaving(true);
      await Promise.allSettled([scheduler.flush(), notesAutosave.flush(), writes.settled(WRITES_BOUND_MS)]);
      closing.current = true;
      await destroy_window();
    },
    { enabled: is_desktop_shell() },
  );
  return { saving };
}
