import { describe, expect, it } from "vitest";
import { has_text_key } from "../i18n/translate";
import { current_tour_step, step_offers_back, tour_steps, tour_transition } from "./onboarding";
import { APP_SECTIONS, FOLDED_APP_SECTIONS } from "../types/records";
import { palette_commands } from "./palette";
import { normalize_section_id, header_section_id, ROUTE_SECTIONS } from "./sections";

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

describe("the screens", () => {
  // The stored sections are the backend's enumeration (records.backend.test.ts); every one with a screen of its
  // own is a stop of the route, a target of the palette and a stop of the overview tour, in the route's order.
  const screens = APP_SECTIONS.filter((id) => !(FOLDED_APP_SECTIONS as readonly string[]).includes(id));

  it("are the route's stops, each once", () => {
    expect([...ROUTE_SECTIONS].sort()).toEqual([...screens].sort());
  });

  it("are each reached from the palette", () => {
    const targets = new Set<string | undefined>(palette_commands("en").map((command) => command.targetSectionId));
    expect(screens.filter((id) => !targets.has(id))).toEqual([]);
  });

  it("are visited by the overview tour in the route's order", () => {
    const visited = tour_steps("overview").map((step) => step.sectionId);
    expect(visited.filter((id, index) => visited.indexOf(id) === index)).toEqual([...ROUTE_SECTIONS]);
  });
});
