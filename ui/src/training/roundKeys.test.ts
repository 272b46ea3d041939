import { describe, expect, it } from "vitest";
import { round_key_decision, type RoundKeyAction, type RoundKeyState } from "./roundKeys";

const base: RoundKeyState = { modified: false, target: "other", checked: false, hasSelection: false, optionCount: 5 };

const none: RoundKeyAction = { kind: "none" };
const check: RoundKeyAction = { kind: "check" };
const next: RoundKeyAction = { kind: "next" };

describe("round_key_decision", () => {
  // [what, key, state changes, action, preventDefault]
  const cases: [string, string, Partial<RoundKeyState>, RoundKeyAction, boolean][] = [
    ["Enter on a focused button with a selection checks instead of clicking", "Enter", { target: "button", hasSelection: true }, check, true],
    ["Enter on the page with a selection checks", "Enter", { hasSelection: true }, check, true],
    ["Enter on a focused button without a selection is the button's", "Enter", { target: "button" }, none, false],
    ["Enter on the page without a selection does nothing", "Enter", {}, none, true],
    ["Enter on a focused button after checking is the button's", "Enter", { target: "button", checked: true, hasSelection: true }, none, false],
    ["Enter on the page after checking goes on", "Enter", { checked: true, hasSelection: true }, next, true],
    ["Enter in a typing field is the field's", "Enter", { target: "typing", hasSelection: true }, none, false],
    ["Enter with a modifier is the system's", "Enter", { modified: true, hasSelection: true }, none, false],
    ["Space plays the pair, even on a button", " ", { target: "button" }, { kind: "play", target: "pair" }, true],
    ["Space in a typing field is the field's", " ", { target: "typing" }, none, false],
    ["a plays A", "a", {}, { kind: "play", target: "a" }, false],
    ["A plays A", "A", {}, { kind: "play", target: "a" }, false],
    ["B plays B", "B", { target: "button" }, { kind: "play", target: "b" }, false],
    ["1 selects the first answer", "1", {}, { kind: "select", index: 0 }, false],
    ["5 selects the last of five", "5", { target: "button" }, { kind: "select", index: 4 }, false],
    ["6 of five answers does nothing", "6", {}, none, false],
    ["a number after checking does nothing", "1", { checked: true }, none, false],
    ["0 is not an answer", "0", {}, none, false],
    ["other keys are left alone", "Escape", { hasSelection: true }, none, false],
  ];
  it.each(cases)("%s", (_what, key, changes, action, preventDefault) => {
    expect(round_key_decision(key, { ...base, ...changes })).toEqual({ action, preventDefault });
  });
});
