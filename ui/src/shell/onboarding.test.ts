import { describe, expect, it } from "vitest";
import { has_text_key } from "../i18n/translate";
import { coachmark_position, current_tour_step, step_offers_back, tour_steps, tour_transition } from "./onboarding";
import { normalize_section_id, header_section_id } from "./sections";

describe("tours", () => {
  it("have 14 and 12 steps whose texts and skip targets exist", () => {
    expect(tour_steps("overview")).toHaveLength(14);
    expect(tour_steps("first-track")).toHaveLength(12);
    for (const mode of ["overview", "first-track"] as const) {
      const ids = tour_steps(mode).map((step) => step.id);
      for (const step of tour_steps(mode)) {
        expect(has_text_key(step.titleKey), step.titleKey).toBe(true);
        expect(has_text_key(step.bodyKey), step.bodyKey).toBe(true);
        if (step.skipToStepId) {
          expect(ids).toContain(step.skipToStepId);
        }
      }
    }
    expect(tour_steps("first-track")[6].titleKey).toBe("onboarding.overview.compareActionTitle");
  });

  it("moves with next, back, skip and the awaited events", () => {
    const at = (stepIndex: number) => ({ kind: "tour" as const, mode: "first-track" as const, stepIndex });
    expect(tour_transition(at(0), { type: "next" })).toEqual(at(1));
    expect(tour_transition(at(0), { type: "back" })).toEqual(at(0));
    expect(tour_transition(at(3), { type: "back" })).toEqual(at(2));
    expect(tour_transition(at(1), { type: "skip" })).toEqual(at(6));
    expect(tour_transition(at(2), { type: "skip" })).toEqual(at(2));
    expect(tour_transition(at(1), { type: "advance", event: "file-selected" })).toEqual(at(2));
    expect(tour_transition(at(1), { type: "advance", event: "analysis-completed" })).toEqual(at(1));
    expect(tour_transition(at(3), { type: "advance", event: "analysis-completed" })).toEqual(at(4));
    expect(tour_transition(at(11), { type: "next" })).toBe("finish");
    expect(tour_transition({ kind: "welcome" }, { type: "next" })).toEqual({ kind: "welcome" });
    expect(tour_transition(null, { type: "advance", event: "file-selected" })).toBeNull();
    expect(current_tour_step(at(40)).id).toBe("first-track-start");
  });

  it("offers Back on manual steps after the first, except result and compare of the first-track tour", () => {
    expect(step_offers_back("overview", 0)).toBe(false);
    expect(step_offers_back("overview", 1)).toBe(true);
    expect(step_offers_back("overview", 9)).toBe(false); // waits for an ear round
    expect(step_offers_back("first-track", 4)).toBe(false);
    expect(step_offers_back("first-track", 6)).toBe(false);
    expect(step_offers_back("first-track", 5)).toBe(true);
  });

  it.each([
    [{ top: 100, left: 200, bottom: 140, width: 80, height: 40 }, { width: 1120, height: 720 }, { top: 152, left: 200, width: 340 }],
    [{ top: 520, left: 40, bottom: 560, width: 80, height: 40 }, { width: 1120, height: 600 }, { top: 238, left: 40, width: 340 }],
    [{ top: 100, left: 1000, bottom: 140, width: 80, height: 40 }, { width: 1120, height: 720 }, { top: 152, left: 772, width: 340 }],
    [{ top: 100, left: -30, bottom: 140, width: 80, height: 40 }, { width: 300, height: 720 }, { top: 152, left: 8, width: 284 }],
    // Too tall for room above or below: beside it rather than over it.
    [{ top: 20, left: 0, bottom: 300, width: 80, height: 280 }, { width: 900, height: 500 }, { top: 20, left: 92, width: 340 }],
  ])("coachmark beside %j in %j goes to %j", (anchor, viewport, expected) => {
    expect(coachmark_position(anchor, viewport)).toEqual(expected);
  });

  // A round box with its heading above it, as the Ear Lab demonstration shows them.
  const round = { top: 221, left: 242, bottom: 579, width: 492, height: 358 };
  const title = { top: 111, left: 242, bottom: 143, width: 492, height: 32 };
  it.each([
    ["below both when the measured card fits there", { ...round, top: 160, bottom: 300, height: 140 }, title, 277, { width: 1120, height: 720 }, { top: 312, left: 242, width: 340 }],
    ["above both: the heading is not covered by a card taller than assumed", { ...round, top: 500, bottom: 560, height: 60 }, { ...title, top: 440, bottom: 472 }, 277, { width: 1120, height: 720 }, { top: 151, left: 242, width: 340 }],
    ["beside both when neither above nor below has room", round, title, 277, { width: 1120, height: 720 }, { top: 111, left: 746, width: 340 }],
    ["beside, pulled up so its measured height stays in the window", { ...round, top: 400, bottom: 700, height: 300 }, { ...title, top: 350, bottom: 382 }, 400, { width: 1120, height: 720 }, { top: 312, left: 746, width: 340 }],
    ["no room anywhere: below the round, the heading given way", { ...round, top: 100, bottom: 300, width: 856, height: 200 }, { ...title, top: 40, bottom: 72 }, 277, { width: 1120, height: 600 }, { top: 312, left: 242, width: 340 }],
    ["no room anywhere: above the round, stopped at the top edge", { ...round, width: 856 }, { ...title, width: 856 }, 277, { width: 1120, height: 600 }, { top: 8, left: 242, width: 340 }],
  ])("coachmark %s", (_what, anchor, heading, height, viewport, expected) => {
    expect(coachmark_position(anchor, viewport, height, heading)).toEqual(expected);
  });

  // A settings card at the right edge: the card, wider than it, reaches over the neighbouring card's buttons.
  const card = { top: 82, left: 840, bottom: 172, width: 262, height: 90 };
  it.each([
    ["moves past a button it would cut at its edge", 720, [{ top: 160, left: 658, bottom: 200, width: 168, height: 40 }], 212],
    ["stays over a control it covers whole", 720, [{ top: 200, left: 780, bottom: 240, width: 100, height: 40 }], 184],
    ["stays when clearing the control takes more than a short move", 720, [{ top: 160, left: 658, bottom: 300, width: 168, height: 140 }], 184],
    ["stays when the move would leave the window", 480, [{ top: 160, left: 658, bottom: 200, width: 168, height: 40 }], 184],
  ])("coachmark below a settings card %s", (_what, windowHeight, controls, top) => {
    expect(coachmark_position(card, { width: 1120, height: windowHeight }, 277, null, controls)).toEqual({ top, left: 772, width: 340 });
  });

  it("the measured height decides between below and above", () => {
    const anchor = { top: 320, left: 40, bottom: 420, width: 200, height: 100 };
    expect(coachmark_position(anchor, { width: 1120, height: 720 }, 270).top).toBe(432);
    expect(coachmark_position(anchor, { width: 1120, height: 720 }, 290).top).toBe(320 - 12 - 290);
  });
});

describe("section ids", () => {
  it.each([
    ["home", "analyzer", "home"],
    ["recent", "analyzer", "analyzer"],
    ["diagnostics", "settings", "settings"],
    ["nonsense", "analyzer", "analyzer"],
    ["bpm", "bpm", "bpm"],
    ["settings", "settings", "settings"],
  ])("%s is stored as %s and titled as %s", (id, stored, header) => {
    expect(normalize_section_id(id)).toBe(stored);
    expect(header_section_id(id)).toBe(header);
  });
});
