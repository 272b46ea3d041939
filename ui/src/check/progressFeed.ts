// A running job's progress as its bar shows it, held outside the screen's React state. A long file sends
// progress events by the thousand; the feed keeps the value in whole percent, and the bars that follow it
// (`subscribe_frame`) are woken at most once per animation frame with the latest value, so a burst of
// events between two frames draws once and the rest of the screen (the history list among it) is not
// rendered again while a job runs.

import { percent_value } from "../i18n/format";
import { animation_frame, type FrameScheduler } from "../shell/frames";

export interface ProgressFeed {
  /** The shown progress, a fraction 0..1 in whole percent. */
  get(): number;
  /** Takes a fraction (clamped; not finite reads 0); true when the shown percent changed. */
  set(fraction: number): boolean;
  /** Calls `listener` after every change of the shown percent; answers the function that stops it. */
  subscribe(listener: () => void): () => void;
  /**
   * Calls `listener` in the animation frame after the shown percent changed, at most once a frame, and
   * only when the percent at that frame differs from the one the last frame showed; answers the function
   * that stops it. What a bar on the page follows.
   */
  subscribe_frame(listener: () => void): () => void;
}

export function create_progress_feed(initial: number, schedule: FrameScheduler = animation_frame): ProgressFeed {
  let shown = percent_value(initial) / 100;
  const listeners = new Set<() => void>();
  const frameListeners = new Set<() => void>();
  // The value the frame listeners last drew, and the pending frame's cancel function.
  let drawn = shown;
  let cancelFrame: (() => void) | null = null;

  const draw = () => {
    cancelFrame = null;
    if (shown === drawn) return;
    drawn = shown;
    for (const listener of [...frameListeners]) listener();
  };

  return {
    get: () => shown,
    set(fraction) {
      const next = percent_value(fraction) / 100;
      if (next === shown) return false;
      shown = next;
      for (const listener of [...listeners]) listener();
      if (frameListeners.size > 0 && cancelFrame === null) cancelFrame = schedule(draw);
      return true;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    subscribe_frame(listener) {
      // A new follower reads the value as it is now, so only later changes are still to draw.
      if (frameListeners.size === 0) drawn = shown;
      frameListeners.add(listener);
      return () => {
        frameListeners.delete(listener);
        if (frameListeners.size === 0 && cancelFrame !== null) {
          cancelFrame();
          cancelFrame = null;
        }
      };
    },
  };
}
