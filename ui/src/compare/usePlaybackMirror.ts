// The Compare screen's copy of the engine's playback state: the state as the engine was left, asked for at
// mount, then, while it plays and the screen is not busy, its position four times a second (every 2 s while the
// page is hidden or the window covered, and at once when it is shown again). A poll that
// answers while a user action runs is dropped: that action's own answer replaces the state. A poll that
// changes nothing shown (a position within its whole second, any position while the page is hidden) is kept in
// `polled` only, for what needs the position to the moment (a jump), and the screen's state stays as it is.

import { useEffect, useRef, useState, type RefObject } from "react";
import { get_playback_state } from "../api/playback";
import type { AnswerScope } from "../shell/lateAnswers";
import { page_is_hidden } from "../shell/pageVisibility";
import type { PlaybackState } from "../types/records";
import { initial_playback_state, poll_changes_view, type PolledPlayback } from "./playerModel";

const POLL_MS = 250;
/** While the page is hidden or the window covered nobody sees the position: the screen asks only often enough
 * to notice the engine stopping by itself (the end of the file, a lost device). */
const HIDDEN_POLL_MS = 2000;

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
    const doc = document;
    let timer = 0;
    const poll = () => {
      answers.follow(get_playback_state(), (state) => {
        if (busyRef.current) return;
        polled.current = { state, atMs: performance.now() };
        const hiddenNow = page_is_hidden(doc);
        setPlayback((shown) => (poll_changes_view(shown, state, hiddenNow) ? state : shown));
      });
      schedule();
    };
    const schedule = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(poll, page_is_hidden(doc) ? HIDDEN_POLL_MS : POLL_MS);
    };
    // Shown again: the screen asks at once, so that it shows the engine's state of now.
    let hidden = page_is_hidden(doc);
    const visibility = () => {
      const next = page_is_hidden(doc);
      if (next === hidden) return;
      hidden = next;
      if (next) schedule();
      else poll();
    };
    schedule();
    const observer = new MutationObserver(visibility);
    observer.observe(doc.documentElement, { attributes: true, attributeFilter: ["data-page-hidden"] });
    doc.addEventListener("visibilitychange", visibility);
    return () => {
      window.clearTimeout(timer);
      observer.disconnect();
      doc.removeEventListener("visibilitychange", visibility);
    };
  }, [desktop, playback.status, busy, busyRef, answers]);

  return { playback, setPlayback, initialised, polled };
}
