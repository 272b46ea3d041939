/**
 * Where the guided tour's card goes beside the element a step points at. The card never lies on the
 * target or on the heading that names it, so it never takes a click meant for them: it goes below, above,
 * right or left of both, after the target's scroll box has moved them far enough for room to appear when
 * it can; where no side has room for the whole card, it goes where the most room is, narrower or shorter,
 * its content scrolling.
 *
 * Every box is in window pixels. A positive scroll moves the content up (the box's `scrollTop` grows).
 */

export interface AnchorRect {
  top: number;
  left: number;
  bottom: number;
  width: number;
  height: number;
}

export interface CoachmarkRequest {
  /** The target, as it stands now. */
  anchor: AnchorRect;
  /** The heading that names the target from outside it, kept clear and in view like the target. */
  heading?: AnchorRect | null;
  viewport: { width: number; height: number };
  /** The card's height at its full width, with nothing cut off. */
  height: number;
  /** The part of the window in which the target can be seen (its scroll box cut by the window). */
  view?: AnchorRect;
  /** How far the target's scroll box may move from where it is now, up (negative) and down. */
  scroll?: { min: number; max: number };
  /** The controls beside the target, which a card below or above keeps from cutting through at its edge. */
  controls?: readonly AnchorRect[];
}

export interface CoachmarkPlace {
  top: number;
  left: number;
  width: number;
  /** The height the card may take; a card taller than this scrolls its content. */
  maxHeight: number;
  /** How far the target's scroll box is to move for this place (0: it stays). */
  scroll: number;
  side: "below" | "above" | "right" | "left";
  /** Narrower or shorter than the card wants: no side had room for all of it. */
  compact: boolean;
}

/** The card's height before it has been measured (its usual height with a two-line body). */
export const COACHMARK_ASSUMED_HEIGHT = 270;

/** The card's full width, as far as the window allows. */
export const COACHMARK_WIDTH = 340;

const EDGE = 8;
const GAP = 12;
// How far inside its view a target that fits is kept from the view's edges when it is scrolled to.
const VIEW_MARGIN = 18;
// A narrowed card keeps room for its texts and buttons; below this it would rather be shorter.
const MIN_WIDTH = 200;
// A band that holds this share of the card's height takes it, cut by a few pixels that scroll, rather than
// a narrowed column; a card cut by more would hide its texts.
const MOST_OF_CARD = 0.97;
// How far the card moves on from its place to keep clear of a control it would cut through.
const NUDGE_LIMIT = 64;

type Interval = readonly [number, number];
const SIDES = ["below", "above", "right", "left"] as const;

function union(a: AnchorRect, b: AnchorRect): AnchorRect {
  const top = Math.min(a.top, b.top);
  const left = Math.min(a.left, b.left);
  const bottom = Math.max(a.bottom, b.bottom);
  const right = Math.max(a.left + a.width, b.left + b.width);
  return { top, left, bottom, width: right - left, height: bottom - top };
}

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);

/** The value of `[low, high]` nearest to 0, or null when the interval is empty. */
function least_move([low, high]: Interval): number | null {
  if (low > high + 1e-6) {
    return null;
  }
  return clamp(0, low, high);
}

const meet = (a: Interval, b: Interval): Interval => [Math.max(a[0], b[0]), Math.min(a[1], b[1])];

/**
 * The scrolls that keep `box` in `view`: the whole of it, inside the view's margin, when it fits; else its
 * top at the view's top. Cut to what the scroll box allows; when nothing allowed keeps it in view, the
 * allowed scroll that comes nearest.
 */
function in_view_scrolls(box: AnchorRect, view: AnchorRect, allowed: Interval): Interval {
  const margin = Math.min(VIEW_MARGIN, Math.max(0, (view.height - box.height) / 2));
  const wanted: Interval =
    box.height <= view.height
      ? [box.bottom - (view.bottom - margin), box.top - (view.top + margin)]
      : [box.top - view.top - VIEW_MARGIN, box.top - view.top - VIEW_MARGIN];
  const both = meet(wanted, allowed);
  if (both[0] <= both[1] + 1e-6) {
    return both;
  }
  const nearest = wanted[1] < allowed[0] ? allowed[0] : allowed[1];
  return [nearest, nearest];
}

export function coachmark_position(request: CoachmarkRequest): CoachmarkPlace {
  const { anchor, viewport } = request;
  const height = request.height;
  const view = request.view ?? { top: 0, left: 0, bottom: viewport.height, width: viewport.width, height: viewport.height };
  const allowed: Interval = [Math.min(0, request.scroll?.min ?? 0), Math.max(0, request.scroll?.max ?? 0)];
  const controls = request.controls ?? [];
  const width = Math.min(COACHMARK_WIDTH, viewport.width - 2 * EDGE);
  const tallest = viewport.height - 2 * EDGE;

  // The target and its heading are kept in view together: all of both when they fit, else from the top.
  const clear = request.heading ? union(anchor, request.heading) : anchor;
  const scrolls = in_view_scrolls(clear, view, allowed);

  const clearRight = clear.left + clear.width;
  const roomRight = viewport.width - EDGE - (clearRight + GAP);
  const roomLeft = clear.left - GAP - EDGE;
  const below = (scroll: number) => viewport.height - EDGE - (clear.bottom - scroll + GAP);
  const above = (scroll: number) => clear.top - scroll - GAP - EDGE;

  // The scrolls with which the whole card fits on each side.
  const fits: Record<(typeof SIDES)[number], Interval> = {
    below: meet(scrolls, [clear.bottom + GAP + height - (viewport.height - EDGE), Infinity]),
    above: meet(scrolls, [-Infinity, clear.top - GAP - height - EDGE]),
    right: roomRight >= width && height <= tallest ? scrolls : [1, 0],
    left: roomLeft >= width && height <= tallest ? scrolls : [1, 0],
  };
  let best: { side: (typeof SIDES)[number]; scroll: number } | null = null;
  for (const side of SIDES) {
    const scroll = least_move(fits[side]);
    if (scroll !== null && (best === null || Math.abs(scroll) < Math.abs(best.scroll) - 0.5)) {
      best = { side, scroll };
    }
  }

  const belowLeft = clamp(anchor.left, EDGE, Math.max(EDGE, viewport.width - width - EDGE));
  if (best) {
    const { side, scroll } = best;
    const top =
      side === "below"
        ? nudged(clear.bottom - scroll + GAP, 1, scroll)
        : side === "above"
          ? nudged(clear.top - scroll - GAP - height, -1, scroll)
          : clamp(clear.top - scroll, EDGE, viewport.height - height - EDGE);
    const left = side === "below" || side === "above" ? belowLeft : side === "right" ? clearRight + GAP : clear.left - GAP - width;
    // The card may not grow out of its place: above, down to the target; elsewhere, down to the window's edge.
    const maxHeight = side === "above" ? clear.top - scroll - GAP - top : viewport.height - EDGE - top;
    return { top, left, width, maxHeight, scroll, side, compact: false };
  }

  // No side holds the whole card. The band below or above (scrolled for it) when it holds all but a few
  // pixels of it; else a side column narrower than the card, as tall as the window; else the larger band.
  const bandScroll = { below: scrolls[1], above: scrolls[0] };
  const column = Math.max(roomRight, roomLeft);
  const columnSide = roomRight >= roomLeft ? "right" : "left";
  const bands = { below: below(bandScroll.below), above: above(bandScroll.above) };
  const bandSide = bands.below >= bands.above ? "below" : "above";
  const band = Math.min(bands[bandSide], tallest);
  if (band < height * MOST_OF_CARD && column >= MIN_WIDTH) {
    const scroll = least_move(scrolls) ?? 0;
    const narrow = Math.min(column, width);
    // Its texts wrap to more lines in the narrower card: it is lifted for the height that will take.
    const narrowHeight = Math.min(tallest, (height * width) / narrow);
    const top = clamp(clear.top - scroll, EDGE, Math.max(EDGE, viewport.height - EDGE - narrowHeight));
    const left = columnSide === "right" ? clearRight + GAP : clear.left - GAP - narrow;
    return { top, left, width: narrow, maxHeight: viewport.height - EDGE - top, scroll, side: columnSide, compact: true };
  }
  if (band > 0 || column <= 0) {
    const scroll = bandScroll[bandSide];
    const room = Math.max(band, 0);
    const top = bandSide === "below" ? clear.bottom - scroll + GAP : clear.top - scroll - GAP - Math.min(height, room);
    return { top, left: belowLeft, width, maxHeight: room, scroll, side: bandSide, compact: true };
  }
  // A side column too narrow for the texts is all that is left: it still keeps the card off the target.
  const scroll = least_move(scrolls) ?? 0;
  const top = clamp(clear.top - scroll, EDGE, Math.max(EDGE, viewport.height - EDGE - height));
  return {
    top,
    left: columnSide === "right" ? clearRight + GAP : EDGE,
    width: column,
    maxHeight: viewport.height - EDGE - top,
    scroll,
    side: columnSide,
    compact: true,
  };

  /**
   * A card below or above at `top` that would cut through one of the controls at its side edge (a
   * neighbouring button half covered) moves on past it when a short move keeps it in the window and off
   * the target.
   */
  function nudged(top: number, direction: 1 | -1, scroll: number): number {
    const left = belowLeft;
    const right = left + width;
    const moved = controls.map((control) => ({ ...control, top: control.top - scroll, bottom: control.bottom - scroll }));
    const cut = (at: number) =>
      moved.filter(
        (control) =>
          control.top < at + height &&
          control.bottom > at &&
          control.left < right &&
          control.left + control.width > left &&
          (control.left < left || control.left + control.width > right),
      );
    let next = top;
    for (let cuts = cut(next); cuts.length > 0; cuts = cut(next)) {
      next =
        direction > 0
          ? Math.max(...cuts.map((control) => control.bottom)) + GAP
          : Math.min(...cuts.map((control) => control.top)) - GAP - height;
      if (Math.abs(next - top) > NUDGE_LIMIT || next < EDGE || next + height > viewport.height - EDGE) {
        return top;
      }
    }
    return next;
  }
}
