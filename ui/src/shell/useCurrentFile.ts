// The application's current file, the one Track Check and Compare open with: restored once at start-up,
// after the settings (a toast names it; a file that is gone is dropped without a word), and cleared from the
// palette, which also has Track Check read its recent files again (`recentRevision`).

import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { map_error_message } from "../api/host";
import { clear_current_session, inspect_audio_file, load_current_session } from "../api/session";
import { translate } from "../i18n/translate";
import type { AppSettings, AudioFileInfo } from "../types/records";
import type { UiTone } from "./kit";

export interface CurrentFileOptions {
  settingsLoaded: boolean;
  settingsRef: RefObject<AppSettings>;
  showToast: (message: string, tone: UiTone) => void;
  closeToast: () => void;
}

export function useCurrentFile({ settingsLoaded, settingsRef, showToast, closeToast }: CurrentFileOptions) {
  const [selectedAudio, setSelectedAudio] = useState<AudioFileInfo | null>(null);
  const [recentRevision, setRecentRevision] = useState(0);
  const sessionRestoredRef = useRef(false);

  useEffect(() => {
    if (!settingsLoaded || sessionRestoredRef.current) {
      return;
    }
    sessionRestoredRef.current = true;
    load_current_session()
      .then(async (session) => {
        if (!session.activePath) {
          return;
        }
        const info = await inspect_audio_file(session.activePath);
        setSelectedAudio(info);
        showToast(translate(settingsRef.current.language, "app.restored", { fileName: info.fileName }), "info");
      })
      .catch(() => {
        closeToast();
        setSelectedAudio(null);
      });
  }, [settingsLoaded, settingsRef, showToast, closeToast]);

  const clearCurrentFile = useCallback(() => {
    clear_current_session().then(
      () => {
        setSelectedAudio(null);
        showToast(translate(settingsRef.current.language, "app.currentSessionCleared"), "success");
        setRecentRevision((value) => value + 1);
      },
      (error: unknown) => showToast(map_error_message(settingsRef.current.language, error), "danger"),
    );
  }, [settingsRef, showToast]);

  return { selectedAudio, setSelectedAudio, recentRevision, clearCurrentFile };
}
