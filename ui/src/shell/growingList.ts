// Long lists (a project's 100 versions) are put on the page in steps: the first rows in the first frame,
// more in each frame after it, until every row is there. The first frame then costs a few rows instead of
// the whole list, and a few frames later the page holds exactly what it would have held at once. A list
// that has been shown whole stays whole: later changes (a row added or removed) render as they come.

import { useEffect, useState } from "react";
import { animation_frame } from "./frames";

export interface ListGrowth {
  /** Rows put on the page in the first frame. */
  first: number;
  /** Rows added in each later frame. */
  step: number;
}

export const LIST_GROWTH: ListGrowth = { first: 16, step: 24 };

/** The rows shown after one more frame: `step` more, or the whole list (Infinity) once they reach `total`. */
export function next_shown_count(shown: number, total: number, growth: ListGrowth = LIST_GROWTH): number {
  const next = shown + Math.max(1, growth.step);
  return next >= total ? Number.POSITIVE_INFINITY : next;
}

/** The rows a list shows in its first frame: all of a short one (for good), the first rows of a long one. */
export function first_shown_count(total: number, growth: ListGrowth = LIST_GROWTH): number {
  return total > 0 && total <= growth.first ? Number.POSITIVE_INFINITY : Math.max(1, growth.first);
}

/**
 * How many rows of a list of `total` to render now. `listKey` names the list (a project's id): another
 * list starts again from its first rows.
 */
export function useGrowingCount(total: number, listKey: string, growth: ListGrowth = LIST_GROWTH): number {
  const [state, setState] = useState(() => ({ listKey, shown: first_shown_count(total, growth) }));
  let shown = state.shown;
  if (state.listKey !== listKey) {
    shown = first_shown_count(total, growth);
    setState({ listKey, shown });
  }
  const count = Math.min(total, shown);
  const growing = count < total;
  useEffect(() => {
    if (!growing) return undefined;
    return animation_frame(() =>
      setState((held) => (held.listKey === listKey ? { listKey, shown: next_shown_count(held.shown, total, growth) } : held)),
    );
  }, [growing, count, total, listKey, growth]);
  return count;
}
