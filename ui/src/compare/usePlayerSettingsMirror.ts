// The Compare screen's side of the stored player settings (the slots' volumes and the loudness match): the
// stored ones reach the engine whenever they change (and at mount), and what the engine then holds, or what
// the user committed, is reported back as the stored settings, without its echo being sent again
// (./playerSettingsEcho).

import { useEffect, useRef } from "react";
import { map_error_message } from "../api/host";
import { set_playback_loudness_match_enabled, set_playback_slot_volume } from "../api/playback";
import { status_line } from "../shell/statusLine";
import type { PlaybackSlotId, PlaybackState, ReferencePlayerSettings } from "../types/records";
import type { CompareScreen } from "./compareScreen";
import { mirror_player_settings, settings_signature } from "./playerModel";
import { NO_SETTINGS_REPORTED, settings_reported, settings_sent, settings_to_send } from "./playerSettingsEcho";

export interface PlayerSettingsMirrorOptions {
  screen: CompareScreen;
  settings: ReferencePlayerSettings;
  onSettingsChange: (settings: ReferencePlayerSettings) => void;
  onSettingsCommit: (patch: Partial<ReferencePlayerSettings>) => void;
}

export function usePlayerSettingsMirror({ screen, settings, onSettingsChange, onSettingsCommit }: PlayerSettingsMirrorOptions) {
  const { desktop, language, answers, setPlayback, setStatusLine } = screen;
  const echo = useRef(NO_SETTINGS_REPORTED);
  const settingsRef = useRef(settings);
  settingsRef.current = settings;

  useEffect(() => {
    if (!desktop) return;
    const signature = settings_signature(settings);
    if (!settings_to_send(echo.current, signature)) return;
    echo.current = settings_sent(echo.current, signature);
    (async () => {
      try {
        await set_playback_slot_volume("a", settings.trackAVolume);
        await set_playback_slot_volume("b", settings.referenceBVolume);
        const state = await set_playback_loudness_match_enabled(settings.loudnessMatchEnabled);
        if (!answers.dropped()) setPlayback(state);
      } catch (error) {
        if (!answers.dropped()) setStatusLine(status_line("failure", map_error_message(language, error)));
      }
    })();
  }, [desktop, settings, language, answers, setPlayback, setStatusLine]);

  /** Reports what the engine now holds as the stored player settings; the echo is not sent back. */
  const mirror = (state: PlaybackState) => {
    const mirrored = mirror_player_settings(state);
    echo.current = settings_reported(echo.current, settings_signature(mirrored));
    onSettingsChange(mirrored);
  };

  /** Commits a volume the user let go of as the stored one. */
  const commitVolume = (slot: PlaybackSlotId, volume: number) => {
    const patch: Partial<ReferencePlayerSettings> = slot === "a" ? { trackAVolume: volume } : { referenceBVolume: volume };
    echo.current = settings_reported(echo.current, settings_signature({ ...settingsRef.current, ...patch }));
    onSettingsCommit(patch);
  };

  return { mirror, commitVolume };
}
