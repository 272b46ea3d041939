import { describe, expect, it } from "vitest";
import type { AnalysisHistoryEntry } from "../../types/records";
import { reconcile_comparison } from "./historySelection";

const list = (...ids: string[]) => ids.map((id) => ({ id }) as AnalysisHistoryEntry);

describe("reconcile_comparison", () => {
  it.each([
    ["empty history", list(), { leftId: "", rightId: "" }, { leftId: "", rightId: "" }],
    ["one entry on both sides", list("a"), { leftId: "", rightId: "" }, { leftId: "a", rightId: "a" }],
    ["defaults: newest right, the one before left", list("c", "b", "a"), { leftId: "", rightId: "" }, { leftId: "b", rightId: "c" }],
    ["choices kept while their entries remain", list("d", "c", "b", "a"), { leftId: "a", rightId: "b" }, { leftId: "a", rightId: "b" }],
    // Deleting the entry chosen on the left resets only that side.
    ["a deleted left choice goes back to its default", list("d", "c", "a"), { leftId: "b", rightId: "a" }, { leftId: "c", rightId: "a" }],
    ["a deleted right choice goes back to its default", list("d", "c", "a"), { leftId: "a", rightId: "b" }, { leftId: "a", rightId: "d" }],
  ])("%s", (_name, history, selection, expected) => {
    expect(reconcile_comparison(history, selection)).toEqual(expected);
  });
});
