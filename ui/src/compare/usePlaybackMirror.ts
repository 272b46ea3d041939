// The Compare screen's copy of the engine's playback state: the state as the engine was left, asked for at
// mount, then, while it plays and the screen is not busy, its position four times a second. A poll that
// answers while a user action runs is dropped: that action's own answer replaces the state. A poll that
// changes nothing shown (a position within its whole second) is kept in `polled` only, for what needs the
// position to the moment (a jump), and the screen's state stays as it is.

import { useEffect, useRef, useState, type RefObject } from "react";
import { get_playback_state } from "../api/playback";
import type { AnswerScope } from "../shell/lateAnswers";
import type { PlaybackState } from "../types/records";
import { initial_playback_state, poll_changes_view, type PolledPlayback } from "./playerModel";

const POLL_MS = 250;

export function usePlaybackMirror(desktop: boolean, busy: boolean, busyRef: RefObject<boolean>, answers: AnswerScope) {
  const [playback, setPlayback] = useState<PlaybackState>(initial_playback_state);
  const [initialised, setInitialised] = useState(false);
  const polled = useRef<PolledPlayback | null>(null);

  // Start: the engine's state as it was left.
  useEffect(() => {
    if (!desktop) {
      setInitialised(true);
      return;
    }
    answers.follow(
      get_playback_state(),
      (state) => {
        setPlayback(state);
        setInitialised(true);
      },
      () => setInitialised(true),
    );
  }, [desktop, answers]);

  useEffect(() => {
    if (!desktop || playback.status !== "playing" || busy) return;
    const timer = window.setInterval(() => {
      answers.follow(get_playback_state(), (state) => {
        if (busyRef.current) return;
        polled.current = { state, atMs: performance.now() };
        setPlayback((shown) => (poll_changes_view(shown, state) ? state : shown));
      });
    }, POLL_MS);
    return () => window.clearInterval(timer);
  }, [desktop, playback.status, busy, busyRef, answers]);

  return { playback, setPlayback, initialised, polled };
}
