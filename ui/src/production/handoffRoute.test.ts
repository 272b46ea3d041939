import { describe, expect, it } from "vitest";
import { profile_for } from "../test/productionFixtures";
import type { ProductionWorkflowArea } from "../types/records";
import { build_handoff_route } from "./handoffRoute";
import { two_daw_split } from "./productionOptions";

const vocal_split = (secondaryAreas: ProductionWorkflowArea[]) =>
  profile_for("full-vocal-track", { workflowSplit: two_daw_split("full-vocal-track", "logic-pro", "fl-studio", secondaryAreas) });

describe("handoff route", () => {
  it("gives a one-DAW profile one segment and only the delivery", () => {
    const route = build_handoff_route(profile_for("beat"));
    expect(route.segments).toEqual([
      { dawId: "fl-studio", areas: ["beat-production", "arrangement", "mixing", "mastering", "export"] },
    ]);
    expect(route.runs).toEqual([
      { id: "delivery-fl-studio", kind: "delivery", sourceDawId: "fl-studio", destinationDawId: null, afterArea: "export", beforeArea: null },
    ]);
  });

  it("puts one transfer at the boundary of a two-part split, then the delivery from the export's owner", () => {
    const route = build_handoff_route(
      vocal_split(["vocal-recording", "vocal-editing", "mixing", "mastering", "export"]),
    );
    expect(route.segments.map((segment) => segment.dawId)).toEqual(["logic-pro", "fl-studio"]);
    expect(route.runs).toEqual([
      {
        id: "transfer-1-logic-pro-fl-studio",
        kind: "transfer",
        sourceDawId: "logic-pro",
        destinationDawId: "fl-studio",
        afterArea: "arrangement",
        beforeArea: "vocal-recording",
      },
      { id: "delivery-fl-studio", kind: "delivery", sourceDawId: "fl-studio", destinationDawId: null, afterArea: "export", beforeArea: null },
    ]);
  });

  it("follows the required order, not the order the areas were given, and counts every change of DAW", () => {
    // Mixing was given to the second DAW before vocal recording; the route still runs in required order.
    const route = build_handoff_route(vocal_split(["mixing", "vocal-recording"]));
    expect(route.route.map((item) => `${item.area}:${item.dawId}`)).toEqual([
      "beat-production:logic-pro",
      "arrangement:logic-pro",
      "vocal-recording:fl-studio",
      "vocal-editing:logic-pro",
      "mixing:fl-studio",
      "mastering:logic-pro",
      "export:logic-pro",
    ]);
    expect(route.segments).toHaveLength(5);
    expect(route.runs.map((run) => run.id)).toEqual([
      "transfer-1-logic-pro-fl-studio",
      "transfer-2-fl-studio-logic-pro",
      "transfer-3-logic-pro-fl-studio",
      "transfer-4-fl-studio-logic-pro",
      "delivery-logic-pro",
    ]);
    expect(route.runs[1]).toMatchObject({ afterArea: "vocal-recording", beforeArea: "vocal-editing" });
  });

  it("refuses a profile that breaks the profile rules", () => {
    const broken = profile_for("beat", {
      workflowSplit: { assignments: [{ dawId: "fl-studio", areas: ["beat-production", "arrangement", "mixing", "mastering"] }] },
    });
    expect(() => build_handoff_route(broken)).toThrow(/^Invalid production profile: .*Required workflow area is not assigned: export/);
  });
});
