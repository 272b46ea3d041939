// The shell's settings: the defaults until the stored record arrives at start-up (./storedSettings), then
// the record as the screens change it, saved through one scheduler whose failures show as a toast. The
// caller's ref is kept holding the latest record, for the callbacks that outlive a render.

import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { map_error_message } from "../api/host";
import { load_settings, save_settings } from "../api/settings";
import type { AppSettings } from "../types/records";
import { DEFAULT_SETTINGS } from "./defaultSettings";
import type { UiTone } from "./kit";
import { SettingsSaveScheduler } from "./settingsSaveScheduler";
import { settings_from_store } from "./storedSettings";

const ignore = () => undefined;

/** `onStored` hears that the stored record replaced the defaults. */
export function useAppSettings(
  settingsRef: RefObject<AppSettings>,
  showToast: (message: string, tone: UiTone) => void,
  onStored: () => void,
) {
  const [settings, setSettingsState] = useState<AppSettings>(DEFAULT_SETTINGS);
  const [settingsLoaded, setSettingsLoaded] = useState(false);
  const startedRef = useRef(false);

  const setSettings = useCallback((next: AppSettings) => {
    settingsRef.current = next;
    setSettingsState(next);
  }, [settingsRef]);

  const schedulerRef = useRef<SettingsSaveScheduler | null>(null);
  if (schedulerRef.current === null) {
    schedulerRef.current = new SettingsSaveScheduler({
      debounceMs: 250,
      saveSettings: save_settings,
      onSaved: (saved) => setSettings(saved),
      onError: (record, error) => showToast(map_error_message(record.language, error), "danger"),
    });
  }
  const scheduler = schedulerRef.current;

  useEffect(() => {
    scheduler.resume();
    return () => scheduler.dispose();
  }, [scheduler]);

  // Start-up: the stored settings replace the defaults.
  const stored = useRef(onStored);
  stored.current = onStored;
  useEffect(() => {
    if (startedRef.current) {
      return;
    }
    startedRef.current = true;
    load_settings()
      .then((record) => {
        const { settings: taken, saveAgain } = settings_from_store(record);
        setSettings(taken);
        stored.current();
        if (saveAgain) {
          scheduler.saveNow(taken).catch(ignore);
        }
      }, ignore)
      .finally(() => setSettingsLoaded(true));
  }, [scheduler, setSettings]);

  return { settings, setSettings, settingsLoaded, scheduler };
}
