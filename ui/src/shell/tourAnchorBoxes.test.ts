import { describe, expect, it } from "vitest";
import { SCROLL_SETTLE_MS, same_boxes, scroll_leave, scroll_over, type AnchorBoxes } from "./tourAnchorBoxes";

const rect = (top: number, height = 40) => ({ top, left: 10, bottom: top + height, width: 200, height });
const boxes = (patch: Partial<AnchorBoxes> = {}): AnchorBoxes => ({
  anchor: rect(100),
  heading: rect(60, 20),
  controls: [rect(300), rect(400)],
  view: rect(0, 700),
  scroll: { min: 0, max: 0 },
  grant: 0,
  ...patch,
});

describe("same_boxes", () => {
  it.each([
    ["an equal measurement", boxes(), true],
    ["a moved anchor", boxes({ anchor: rect(101) }), false],
    ["a heading gone", boxes({ heading: null }), false],
    ["a control fewer", boxes({ controls: [rect(300)] }), false],
    ["a moved control", boxes({ controls: [rect(300), rect(401)] }), false],
    ["another scroll range", boxes({ scroll: { min: 0, max: 5 } }), false],
    ["a new leave", boxes({ grant: 2 }), false],
  ])("%s: %s", (_, next, same) => {
    expect(same_boxes(boxes(), next)).toBe(same);
  });

  it("never keeps a missing measurement", () => {
    expect(same_boxes(null, boxes())).toBe(false);
  });
});

describe("the tour's scroll of the anchor's box", () => {
  const move = { to: 300, since: 1000 };
  it.each([
    ["under way", true, 120, 1000 + SCROLL_SETTLE_MS, false],
    ["at its place", true, 299.5, 1100, true],
    ["in a box the anchor left", false, 120, 1100, true],
    // The user took over: the tour stops waiting for its own scroll.
    ["outlasting its time", true, 120, 1001 + SCROLL_SETTLE_MS, true],
  ])("is over %s: %s", (_, sameBox, scrollTop, now, over) => {
    expect(scroll_over(move, sameBox, scrollTop, now)).toBe(over);
  });

  const box = { scrollTop: 200, scrollHeight: 1500, clientHeight: 600 };
  it.each([
    ["the rest of a scroll under way, spending nothing", move, box, 3, 2, { scroll: { min: 100, max: 100 }, grant: 0 }],
    ["the box's whole range while a leave is unspent", null, box, 3, 2, { scroll: { min: -200, max: 700 }, grant: 3 }],
    ["nothing once the leave is spent", null, box, 3, 3, { scroll: { min: 0, max: 0 }, grant: 0 }],
    ["nothing without a box", null, null, 3, 2, { scroll: { min: 0, max: 0 }, grant: 0 }],
    ["no range beyond a box scrolled to its end", null, { scrollTop: 950, scrollHeight: 1500, clientHeight: 600 }, 1, 0, { scroll: { min: -950, max: 0 }, grant: 1 }],
  ])("leaves %s", (_, moving, metrics, granted, spent, expected) => {
    expect(scroll_leave(moving, metrics, granted, spent)).toEqual(expected);
  });
});
