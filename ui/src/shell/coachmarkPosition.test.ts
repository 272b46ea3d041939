import { describe, expect, it } from "vitest";
import { coachmark_position, type AnchorRect, type CoachmarkRequest } from "./coachmarkPosition";

const box = (top: number, left: number, width: number, height: number): AnchorRect => ({ top, left, bottom: top + height, width, height });

// The workspace's scrolling body below the 64 px header and right of the 220 px sidebar.
const body = (width: number, height: number): AnchorRect => box(64, 220, width - 220, height - 64);

describe("coachmark position", () => {
  it.each([
    ["below when it fits there", box(100, 200, 80, 40), { width: 1120, height: 720 }, 270, { top: 152, left: 200, maxHeight: 560, side: "below" }],
    ["above when below has no room", box(520, 40, 80, 40), { width: 1120, height: 600 }, 270, { top: 238, left: 40, maxHeight: 270, side: "above" }],
    ["kept inside the window's right edge", box(100, 1000, 80, 40), { width: 1120, height: 720 }, 270, { top: 152, left: 772, maxHeight: 560, side: "below" }],
    ["beside a target too tall for room above or below", box(20, 0, 80, 280), { width: 900, height: 500 }, 270, { top: 20, left: 92, maxHeight: 472, side: "right" }],
    ["above when the measured card is too tall for below", box(320, 40, 200, 100), { width: 1120, height: 720 }, 290, { top: 18, left: 40, maxHeight: 290, side: "above" }],
  ])("%s", (_what, anchor, viewport, height, expected) => {
    expect(coachmark_position({ anchor, viewport, height })).toEqual({ width: 340, scroll: 0, compact: false, ...expected });
  });

  // A round box with its heading above it, as the listening round shows them.
  const round = box(221, 242, 492, 358);
  const title = box(111, 242, 492, 32);
  it.each([
    ["below both when the card fits there", { ...round, top: 160, bottom: 300, height: 140 }, title, { width: 1120, height: 720 }, { top: 312, left: 242, side: "below" }],
    ["above both, clear of the heading", box(500, 242, 492, 60), box(440, 242, 492, 32), { width: 1120, height: 720 }, { top: 151, left: 242, side: "above" }],
    ["beside both when neither above nor below has room", round, title, { width: 1120, height: 720 }, { top: 111, left: 746, side: "right" }],
  ])("with a heading: %s", (_what, anchor, heading, viewport, expected) => {
    expect(coachmark_position({ anchor, heading, viewport, height: 277 })).toMatchObject({ compact: false, scroll: 0, ...expected });
  });

  it("scrolls the target's box the least distance that makes room: up for room above rather than down for room below", () => {
    // A full-width empty state at 1024x640; the side columns are narrower than the card.
    const anchor = box(250, 242, 760, 220);
    const place = coachmark_position({ anchor, viewport: { width: 1024, height: 640 }, height: 280, view: body(1024, 640), scroll: { min: -300, max: 400 } });
    expect(place).toMatchObject({ side: "above", scroll: -50, top: 8, left: 242, width: 340, compact: false });
  });

  it("scrolls a result taller than its view to its top, and narrows the card into the column beside it", () => {
    // The results block at 1120x720, its conclusion 190 px above the view.
    const anchor = box(64 - 190, 242, 856, 1500);
    const place = coachmark_position({ anchor, viewport: { width: 1120, height: 720 }, height: 300, view: body(1120, 720), scroll: { min: -400, max: 2000 } });
    expect(place).toMatchObject({ side: "left", scroll: -208, left: 8, width: 222, top: 82, compact: true });
    expect(place.top + place.maxHeight).toBe(712);
  });

  it("keeps a heading in view above a round grown taller than its view, with the round's top under it", () => {
    // The listening round at 900x600 once its answer is explained: heading and round no longer fit together.
    const heading = box(40, 242, 636, 32);
    const anchor = box(130, 242, 636, 632);
    const place = coachmark_position({ anchor, heading, viewport: { width: 900, height: 600 }, height: 300, view: body(900, 600), scroll: { min: -200, max: 400 } });
    expect(place).toMatchObject({ side: "left", scroll: 40 - 64 - 18, left: 8, width: 222, compact: true });
  });

  it.each([
    // No scroll allowed, no side with room for the whole card.
    ["a few pixels shorter, in the band below, when that holds all but those", box(214, 242, 760, 148), null, { width: 1024, height: 680 }, { side: "below", top: 374, left: 242, width: 340, maxHeight: 298, compact: true }],
    ["narrower, in the side column, when a band would cut more of it", box(214, 242, 760, 148), null, { width: 1024, height: 640 }, { side: "left", left: 8, width: 222, compact: true }],
    ["narrower, clear of a heading above the target", box(200, 242, 856, 220), box(150, 242, 492, 32), { width: 1120, height: 600 }, { side: "left", left: 8, width: 222, compact: true }],
    ["shorter, in the larger band, when no side column is wide enough", box(200, 8, 1008, 200), null, { width: 1024, height: 640 }, { side: "below", top: 412, width: 340, maxHeight: 220, compact: true }],
  ])("no room for the whole card: %s", (_what, anchor, heading, viewport, expected) => {
    expect(coachmark_position({ anchor, heading, viewport, height: 300 })).toMatchObject(expected);
  });

  // A settings card at the right edge: the card, wider than it, reaches over the neighbouring card's buttons.
  const card = box(82, 840, 262, 90);
  it.each([
    ["moves past a button it would cut at its edge", 720, [box(160, 658, 168, 40)], 212],
    ["stays over a control it covers whole", 720, [box(200, 780, 100, 40)], 184],
    ["stays when clearing the control takes more than a short move", 720, [box(160, 658, 168, 140)], 184],
    ["stays when the move would leave the window", 480, [box(160, 658, 168, 40)], 184],
  ])("below a settings card it %s", (_what, windowHeight, controls, top) => {
    expect(coachmark_position({ anchor: card, viewport: { width: 1120, height: windowHeight }, height: 277, controls })).toMatchObject({ top, left: 772, width: 340 });
  });
});

describe("coachmark position at every window size", () => {
  const windows = [
    { width: 900, height: 600 },
    { width: 1024, height: 640 },
    { width: 1120, height: 720 },
    { width: 1920, height: 1080 },
  ];
  // Targets as the screens place them inside the scrolling body (offsets from its top, in content pixels),
  // with the heading that names some of them from above.
  const targets: { what: string; at: (view: AnchorRect) => { anchor: AnchorRect; heading: AnchorRect | null }; content: number }[] = [
    { what: "a button near the top", at: (v) => ({ anchor: box(v.top + 22, v.left + 22, 160, 40), heading: null }), content: 900 },
    { what: "a full-width drop zone", at: (v) => ({ anchor: box(v.top + 120, v.left + 22, v.width - 44, 190), heading: null }), content: 700 },
    { what: "a full-width block low on the page", at: (v) => ({ anchor: box(v.top + 700, v.left + 22, v.width - 44, 240), heading: null }), content: 1400 },
    { what: "a round box under its heading", at: (v) => ({ anchor: box(v.top + 160, v.left + 22, Math.min(856, v.width - 44), 420), heading: box(v.top + 60, v.left + 22, 492, 34) }), content: 900 },
    { what: "a result taller than the window", at: (v) => ({ anchor: box(v.top + 22, v.left + 22, v.width - 44, 1800), heading: null }), content: 2200 },
    { what: "a narrow card at the right edge", at: (v) => ({ anchor: box(v.top + 22, v.left + v.width - 284, 262, 90), heading: null }), content: 600 },
    { what: "a sidebar button", at: () => ({ anchor: box(150, 12, 196, 40), heading: null }), content: 0 },
  ];
  const heights = [250, 320, 420];
  const meets = (a: AnchorRect, b: AnchorRect) => a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.bottom && b.top < a.bottom;
  const moved = (rect: AnchorRect, by: number) => ({ ...rect, top: rect.top - by, bottom: rect.bottom - by });

  const cases = windows.flatMap((viewport) =>
    targets.flatMap((target) =>
      heights.flatMap((height) => [0, 260].map((scrolled) => ({ viewport, target, height, scrolled }))),
    ),
  );

  it.each(cases.map((entry) => [`${entry.target.what}, ${entry.viewport.width}x${entry.viewport.height}, card ${entry.height}, scrolled ${entry.scrolled}`, entry]))(
    "%s: the card lies in the window, off the target and its heading, and the target in view",
    (_label, { viewport, target, height, scrolled }) => {
      const view = body(viewport.width, viewport.height);
      const inSidebar = target.content === 0;
      const placed = target.at(view);
      // The page scrolled down by `scrolled` (as far as its content allows) before the step came.
      const down = inSidebar ? 0 : Math.min(scrolled, Math.max(0, target.content - view.height));
      const anchor = moved(placed.anchor, down);
      const heading = placed.heading ? moved(placed.heading, down) : null;
      const scroll = inSidebar ? { min: 0, max: 0 } : { min: -down, max: Math.max(0, target.content - view.height - down) };
      const request: CoachmarkRequest = { anchor, heading, viewport, height, view: inSidebar ? undefined : view, scroll };
      const place = coachmark_position(request);

      expect(place.scroll).toBeGreaterThanOrEqual(scroll.min);
      expect(place.scroll).toBeLessThanOrEqual(scroll.max);
      const cardBox = box(place.top, place.left, place.width, Math.min(place.maxHeight, height * (340 / place.width)));
      const after = moved(anchor, place.scroll);
      expect(meets(cardBox, after), JSON.stringify({ place, after })).toBe(false);
      if (heading) {
        expect(meets(cardBox, moved(heading, place.scroll)), JSON.stringify({ place, heading })).toBe(false);
      }
      expect(place.top).toBeGreaterThanOrEqual(8);
      expect(place.left).toBeGreaterThanOrEqual(8);
      expect(place.left + place.width).toBeLessThanOrEqual(viewport.width - 8);
      expect(place.top + place.maxHeight).toBeLessThanOrEqual(viewport.height - 8);
      expect(place.maxHeight).toBeGreaterThan(120);
      if (!inSidebar) {
        // The target's top is in view, and all of it when it fits.
        const viewTop = view.top;
        expect(after.top).toBeGreaterThanOrEqual(viewTop - 0.5);
        if (after.height <= view.height) expect(after.bottom).toBeLessThanOrEqual(view.bottom + 0.5);
      }

      // Once the box has moved, the placement asks for no more and keeps its place.
      const again = coachmark_position({
        ...request,
        anchor: after,
        heading: heading ? moved(heading, place.scroll) : null,
        scroll: { min: scroll.min - place.scroll, max: scroll.max - place.scroll },
      });
      expect(again.scroll).toBeCloseTo(0, 6);
      expect({ ...again, scroll: 0 }).toEqual({ ...place, scroll: 0 });
    },
  );
});
