// What the tour measures around a step's anchor and the rules it follows with it, apart from the page: when
// two measurements show the same, when a scroll the tour started is over, and how far the anchor's scroll
// box may move for the card's placement (./useTourAnchor measures; ./coachmarkPosition places).

import type { AnchorRect } from "./coachmarkPosition";

export interface AnchorBoxes {
  anchor: AnchorRect;
  /** The heading that names the anchor from outside it (its `aria-labelledby`), which the coachmark leaves in view. */
  heading: AnchorRect | null;
  /** The controls in the window beside the anchor, which the card keeps from cutting through. */
  controls: AnchorRect[];
  /** The part of the window in which the anchor can be seen: its scroll box, cut by the window. */
  view: AnchorRect;
  /** How far the anchor's scroll box may move now for the card to find room (none: it stays). */
  scroll: { min: number; max: number };
  /** Which leave to scroll this measurement carries (0: none); a placement made from it spends it. */
  grant: number;
}

/** A scroll the tour started: where its box goes and when it began. */
export interface TourScroll {
  to: number;
  since: number;
}

/** The scroll box's position and extent, as the element reports them. */
export interface ScrollMetrics {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
}

// A scroll the tour started that has not reached its place by then is taken as stopped (the user took over).
export const SCROLL_SETTLE_MS = 1500;

export const same_rect = (a: AnchorRect | null, b: AnchorRect | null) =>
  a === b || (a !== null && b !== null && a.top === b.top && a.left === b.left && a.width === b.width && a.height === b.height);

const same_rects = (a: AnchorRect[], b: AnchorRect[]) => a.length === b.length && a.every((rect, index) => same_rect(rect, b[index]));

/** True when a new measurement shows nothing the last one did not: the last one is kept, and nothing renders. */
export function same_boxes(previous: AnchorBoxes | null, next: AnchorBoxes): boolean {
  return (
    previous !== null &&
    same_rect(previous.anchor, next.anchor) &&
    same_rect(previous.heading, next.heading) &&
    same_rects(previous.controls, next.controls) &&
    same_rect(previous.view, next.view) &&
    previous.scroll.min === next.scroll.min &&
    previous.scroll.max === next.scroll.max &&
    previous.grant === next.grant
  );
}

/**
 * True when a scroll the tour started is over: the anchor now scrolls in another box, the box reached its
 * place, or the scroll outlasted `SCROLL_SETTLE_MS`.
 */
export function scroll_over(move: TourScroll, sameBox: boolean, scrollTop: number, nowMs: number): boolean {
  return !sameBox || Math.abs(scrollTop - move.to) < 1 || nowMs - move.since > SCROLL_SETTLE_MS;
}

/**
 * How far the placement may move the anchor's box, and the leave it spends: the rest of a scroll under way
 * (so the card is placed for where it ends and does not wander meanwhile), the box's whole range while a
 * leave is unspent, else nothing.
 */
export function scroll_leave(
  move: TourScroll | null,
  box: ScrollMetrics | null,
  granted: number,
  spent: number,
): Pick<AnchorBoxes, "scroll" | "grant"> {
  if (move && box) {
    const rest = move.to - box.scrollTop;
    return { scroll: { min: rest, max: rest }, grant: 0 };
  }
  if (granted > spent && box) {
    return { scroll: { min: -box.scrollTop, max: Math.max(0, box.scrollHeight - box.clientHeight - box.scrollTop) }, grant: granted };
  }
  return { scroll: { min: 0, max: 0 }, grant: 0 };
}
