// The player's transport as the user drives it (the buttons, the keys, the A/B switch, the loudness match
// box): one command of a user action at a time, the screen busy while it runs, its answer replacing the shown
// state and its outcome reported on the line and in a toast. Play, stop, the jumps and the return to the
// start do nothing while the active slot cannot play (./playerModel).

import type { RefObject } from "react";
import {
  pause_playback,
  play_playback,
  seek_playback,
  select_playback_slot,
  set_playback_loudness_match_enabled,
  stop_playback,
} from "../api/playback";
import { translate, type TextKey, type TextValues } from "../i18n/translate";
import type { PlaybackSlotId, PlaybackState } from "../types/records";
import type { CompareScreen } from "./compareScreen";
import { jump_target, play_pause_action, position_now, type PolledPlayback } from "./playerModel";

/**
 * `mirror` hears the engine's state after the loudness match changed, to keep the stored settings with it;
 * `polled` is the newest polled state, from which a jump starts while the engine plays.
 */
export function usePlayerTransport(screen: CompareScreen, mirror: (state: PlaybackState) => void, polled?: RefObject<PolledPlayback | null>) {
  const { language, playback, answers, setBusy, setPlayback, label, report, reportFailure } = screen;
  const text = (key: TextKey, values?: TextValues) => translate(language, key, values);
  const active = playback.slots[playback.activeSlot];
  const activeReady = active.status === "ready";

  const runAction = async (
    command: () => Promise<PlaybackState>,
    success: string,
    failure: string,
    after?: (state: PlaybackState) => void,
  ) => {
    setBusy(true);
    try {
      const state = await command();
      if (answers.dropped()) return;
      setPlayback(state);
      after?.(state);
      report(success);
    } catch (error) {
      reportFailure(error, failure);
    } finally {
      setBusy(false);
    }
  };

  const pause = () => runAction(pause_playback, text("reference.playbackPaused"), text("reference.pauseFailed"));
  const selectSlot = (slot: PlaybackSlotId) =>
    void runAction(() => select_playback_slot(slot), text("reference.slotSelected", { slot: label(slot) }), text("reference.switchFailed"));
  const seek = (position: number) => void runAction(() => seek_playback(position), text("reference.positionUpdated"), text("reference.seekFailed"));
  const playPause = () => {
    const action = play_pause_action(playback);
    if (action === "pause") {
      void pause();
    } else if (action === "play") {
      void runAction(play_playback, text("reference.playbackStarted"), text("reference.playbackFailed"));
    }
  };
  const stop = () => {
    if (activeReady) void runAction(stop_playback, text("reference.playbackStopped"), text("reference.stopFailed"));
  };
  const jump = (delta: number) => {
    if (!activeReady) return;
    void runAction(
      () => seek_playback(jump_target({ ...active, positionSeconds: position_now(playback, polled?.current ?? null, performance.now()) }, delta)),
      text(delta < 0 ? "reference.jumpedBackward" : "reference.jumpedForward"),
      text("reference.seekFailed"),
    );
  };
  const toStart = () => {
    if (activeReady) void runAction(() => seek_playback(0), text("reference.startPosition"), text("reference.seekFailed"));
  };
  const toggleMatch = (enabled: boolean) =>
    void runAction(
      () => set_playback_loudness_match_enabled(enabled),
      text(enabled ? "reference.loudnessMatchEnabled" : "reference.loudnessMatchDisabled"),
      text("reference.loudnessMatchFailed"),
      mirror,
    );

  return { pause, selectSlot, seek, playPause, stop, jump, toStart, toggleMatch };
}
