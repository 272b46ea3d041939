// The running check's progress as its bar shows it, held outside the screen's React state. A long file
// sends progress events by the thousand; the feed keeps the value in whole percent and wakes only the bar,
// and only when the percent it shows changes, so the rest of the screen (the history list among it) is not
// rendered again while a check runs.

import { percent_value } from "../i18n/format";

export interface ProgressFeed {
  /** The shown progress, a fraction 0..1 in whole percent. */
  get(): number;
  /** Takes a fraction (clamped; not finite reads 0); true when the shown percent changed. */
  set(fraction: number): boolean;
  /** Calls `listener` after every change of the shown percent; answers the function that stops it. */
  subscribe(listener: () => void): () => void;
}

export function create_progress_feed(initial: number): ProgressFeed {
  let shown = percent_value(initial) / 100;
  const listeners = new Set<() => void>();
  return {
    get: () => shown,
    set(fraction) {
      const next = percent_value(fraction) / 100;
      if (next === shown) return false;
      shown = next;
      for (const listener of [...listeners]) listener();
      return true;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
