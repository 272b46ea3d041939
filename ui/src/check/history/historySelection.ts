// Which two saved checks the history comparison shows.

import type { AnalysisHistoryEntry } from "../../types/records";

export interface ComparisonSelection {
  leftId: string;
  rightId: string;
}

/**
 * After the history changed: a chosen id stays while its entry remains; otherwise the right side is the
 * newest check and the left side the one before it (the newest when there is only one).
 */
export function reconcile_comparison(history: readonly AnalysisHistoryEntry[], selection: ComparisonSelection): ComparisonSelection {
  const has = (id: string) => id !== "" && history.some((entry) => entry.id === id);
  const defaultLeft = history[1]?.id ?? history[0]?.id ?? "";
  const defaultRight = history[0]?.id ?? "";
  return {
    leftId: has(selection.leftId) ? selection.leftId : defaultLeft,
    rightId: has(selection.rightId) ? selection.rightId : defaultRight,
  };
}
