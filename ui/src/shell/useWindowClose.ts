// The desktop window's close: the window is held until the pending settings and notes are saved (or their
// saves have failed), then destroyed; a close request that arrives once the saves are done is let through.

import { useRef } from "react";
import { destroy_window, is_desktop_shell, listen_close_requested } from "../api/host";
import type { NotesAutosave } from "./notesAutosave";
import type { SettingsSaveScheduler } from "./settingsSaveScheduler";
import { useHostEvent } from "./useHostEvent";

export function useWindowClose(scheduler: SettingsSaveScheduler, notesAutosave: NotesAutosave) {
  const closing = useRef(false);
  useHostEvent(
    listen_close_requested,
    async (event) => {
      if (closing.current) {
        return;
      }
      event.preventDefault();
      await Promise.allSettled([scheduler.flush(), notesAutosave.flush()]);
      closing.current = true;
      await destroy_window();
    },
    { enabled: is_desktop_shell() },
  );
}
