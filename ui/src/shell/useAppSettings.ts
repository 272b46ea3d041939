// The shell's settings: the defaults until the stored record arrives at start-up (./storedSettings), then
// the record as the screens change it, saved through one scheduler whose failures show as a toast. Changes
// made before the stored record arrives are held and laid over it (./settingsSaveGate). The
// caller's ref is kept holding the latest record, for the callbacks that outlive a render. The changes are
// shown at once; the player's settings are saved after the scheduler's pause while a slider moves, the
// others at once (the shown section in the desktop window only).

import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { is_desktop_shell, map_error_message } from "../api/host";
import { load_settings, save_settings } from "../api/settings";
import type { SectionId } from "../i18n/translate";
import type { AppSettings, ReferencePlayerSettings } from "../types/records";
import { DEFAULT_SETTINGS } from "./defaultSettings";
import type { UiTone } from "./kit";
import { SettingsSaveGate } from "./settingsSaveGate";
import { SettingsSaveScheduler } from "./settingsSaveScheduler";
import { settings_from_store, settings_with_section } from "./storedSettings";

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
  const gateRef = useRef<SettingsSaveGate | null>(null);
  if (gateRef.current === null) gateRef.current = new SettingsSaveGate(scheduler);
  const gate = gateRef.current;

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
      .then(
        (record) => {
          const { settings: taken, saveAgain } = settings_from_store(record);
          setSettings(gate.open(taken, saveAgain, settingsRef.current));
          stored.current();
        },
        () => {
          gate.open(null, false, settingsRef.current);
        },
      )
      .finally(() => setSettingsLoaded(true));
  }, [gate, setSettings, settingsRef]);

  /** The record shown and saved at once; a save that fails shows as the scheduler's toast. */
  const storeSettings = useCallback(
    (record: AppSettings) => {
      const before = settingsRef.current;
      setSettings(record);
      gate.saveNow(before, record).catch(ignore);
    },
    [gate, setSettings, settingsRef],
  );

  /** Keeps the shown section for the next start (./storedSettings). */
  const rememberSection = useCallback(
    (shown: SectionId) => {
      const before = settingsRef.current;
      const record = settings_with_section(before, shown);
      if (record) {
        setSettings(record);
        if (is_desktop_shell()) {
          gate.saveNow(before, record).catch(ignore);
        }
      }
    },
    [gate, setSettings, settingsRef],
  );

  /** A change made in Settings, saved at once; Settings hears how the save went. */
  const saveSettingsNow = useCallback(
    (record: AppSettings) => {
      const before = settingsRef.current;
      setSettings(record);
      return gate.saveNow(before, record);
    },
    [gate, setSettings, settingsRef],
  );

  // The answer to a change made in Settings can arrive after the user has gone on to another screen: it
  // updates the preferences and leaves the screen, and the section to restore, as they are now.
  const takeSavedSettings = useCallback(
    (saved: AppSettings) => {
      setSettings({ ...saved, activeSection: settingsRef.current.activeSection });
    },
    [setSettings, settingsRef],
  );

  const changePlayerSettings = useCallback(
    (player: ReferencePlayerSettings) => {
      const before = settingsRef.current;
      const record = { ...before, referencePlayer: player };
      setSettings(record);
      gate.schedule(before, record);
    },
    [gate, setSettings, settingsRef],
  );

  const commitPlayerSettings = useCallback(
    (patch: Partial<ReferencePlayerSettings>) => {
      storeSettings({ ...settingsRef.current, referencePlayer: { ...settingsRef.current.referencePlayer, ...patch } });
    },
    [storeSettings, settingsRef],
  );

  return {
    settings,
    setSettings,
    settingsLoaded,
    scheduler,
    storeSettings,
    rememberSection,
    saveSettingsNow,
    takeSavedSettings,
    changePlayerSettings,
    commitPlayerSettings,
  };
}
