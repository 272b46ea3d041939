import { describe, expect, it } from "vitest";
import type { CreativeBriefResult } from "./briefGenerator";
import {
  preferences_start,
  reroll_request,
  stale_save_state,
  step_after_back,
  step_after_next,
  toggle_favourite,
} from "./creativeFlow";
import type { CreativePreferenceProfile } from "./preferenceProfile";

const shown = { recommendations: [{ directionId: "pop" }] } as unknown as CreativeBriefResult;
const kept: CreativePreferenceProfile = { version: 1, favoriteDirectionIds: ["trap-drill", "lofi-chill"], exploration: "surprising" };

describe("toggle_favourite", () => {
  it.each([
    [[], "pop", ["pop"]],
    [["pop", "trap-drill"], "pop", ["trap-drill"]],
    [["a", "b"], "c", ["a", "b", "c"]],
    // A fourth favourite is refused; taking one away still works at three.
    [["a", "b", "c"], "d", ["a", "b", "c"]],
    [["a", "b", "c"], "b", ["a", "c"]],
  ])("%o with %s gives %o", (favourites, id, expected) => {
    expect(toggle_favourite(favourites, id)).toEqual(expected);
  });
});

describe("preferences and another idea", () => {
  it.each([
    ["the kept profile", kept, shown, { favourites: ["trap-drill", "lofi-chill"], exploration: "surprising" }],
    ["the shown foundation without a profile", null, shown, { favourites: ["pop"], exploration: "balanced" }],
    ["nothing", null, null, { favourites: [], exploration: "balanced" }],
  ] as const)("the preferences open from %s", (_, profile, result, expected) => {
    expect(preferences_start(profile, result)).toEqual(expected);
  });

  it("draws another idea away from the shown foundation, from the profile or the foundation alone", () => {
    expect(reroll_request(kept, shown)).toEqual({ profile: kept, excluded: ["pop"] });
    expect(reroll_request(null, shown)).toEqual({
      profile: { version: 1, favoriteDirectionIds: ["pop"], exploration: "balanced" },
      excluded: ["pop"],
    });
    expect(reroll_request(kept, null)).toBeNull();
  });
});

describe("the questionnaire's steps and an edit's save state", () => {
  it.each([
    [0, { kind: "step", step: 1 }, { kind: "intro" }],
    [5, { kind: "step", step: 6 }, { kind: "step", step: 4 }],
    [6, { kind: "results" }, { kind: "step", step: 5 }],
  ])("from step %d Next leads to %o and Back to %o", (step, next, back) => {
    expect(step_after_next(step, 7)).toEqual(next);
    expect(step_after_back(step)).toEqual(back);
  });

  it.each([
    ["saved", "dirty"],
    ["error", "dirty"],
    ["saving", "saving"],
    ["idle", "idle"],
    ["dirty", "dirty"],
  ] as const)("an edit of a %s brief leaves it %s", (state, expected) => {
    expect(stale_save_state(state)).toBe(expected);
  });
});
