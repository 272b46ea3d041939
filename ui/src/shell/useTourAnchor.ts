// Follows the anchor element of the tour's current step on the page: marks it, points its description at the
// coachmark, measures it and what stands around it whenever the page changes, and moves its scroll box when a
// placement asks; the rules it follows are in ./tourAnchorBoxes.

import { useCallback, useLayoutEffect, useRef, useState } from "react";
import type { AnchorRect } from "./coachmarkPosition";
import { same_boxes, scroll_leave, scroll_over, type AnchorBoxes, type TourScroll } from "./tourAnchorBoxes";

export const STEP_DESCRIPTION_ID = "onboarding-step-description";
const FOCUSABLE_TAGS = new Set(["BUTTON", "INPUT", "SELECT", "TEXTAREA"]);

/** Moves the anchor's scroll box by the distance a placement made from the boxes of `grant` asked for. */
export type ScrollAnchor = (distance: number, grant: number) => void;

const CONTROLS = 'button, input, select, textarea, summary, a[href], [role="radio"], [role="tab"]';

/** The shown controls in the window, outside `anchor` and outside the tour's own layer. */
function controls_beside(anchor: HTMLElement): AnchorRect[] {
  const boxes: AnchorRect[] = [];
  for (const control of document.querySelectorAll<HTMLElement>(CONTROLS)) {
    if (anchor.contains(control) || control.closest(".onboarding-tour-layer")) {
      continue;
    }
    const box = rect_of(control);
    if (box.width > 0 && box.height > 0 && box.bottom > 0 && box.top < window.innerHeight) {
      boxes.push(box);
    }
  }
  return boxes;
}

function rect_of(element: Element): AnchorRect {
  const box = element.getBoundingClientRect();
  return { top: box.top, left: box.left, bottom: box.bottom, width: box.width, height: box.height };
}

/** The heading outside `element` that names it through `aria-labelledby`, if any. */
function outside_heading(element: HTMLElement): HTMLElement | null {
  const id = element.getAttribute("aria-labelledby")?.trim().split(/\s+/)[0];
  const heading = id ? document.getElementById(id) : null;
  return heading && !element.contains(heading) ? heading : null;
}

/** The nearest box around `element` that scrolls its content vertically, if any. */
function scroll_box(element: HTMLElement): HTMLElement | null {
  for (let parent = element.parentElement; parent && parent !== document.body; parent = parent.parentElement) {
    const overflow = getComputedStyle(parent).overflowY;
    if (overflow === "auto" || overflow === "scroll") {
      return parent;
    }
  }
  return null;
}

/** The client area of `box` (the window without one), cut by the window. */
function view_of(box: HTMLElement | null): AnchorRect {
  let top = 0;
  let left = 0;
  let bottom = window.innerHeight;
  let right = window.innerWidth;
  if (box) {
    const outer = box.getBoundingClientRect();
    top = Math.max(top, outer.top + box.clientTop);
    left = Math.max(left, outer.left + box.clientLeft);
    bottom = Math.min(bottom, outer.top + box.clientTop + box.clientHeight);
    right = Math.min(right, outer.left + box.clientLeft + box.clientWidth);
  }
  return { top, left, bottom, width: Math.max(0, right - left), height: Math.max(0, bottom - top) };
}

/**
 * Follows the anchor element of the current step: marks it, points its description at the
 * coachmark, and reports its rectangle (and its heading's, and its scroll box's) whenever the page changes,
 * is resized or scrolled. The anchor's scroll box may be moved for the card (through the answered
 * function) once the step has found its anchor, and again when the window changes size; a scroll of the
 * user's own is never undone.
 */
export function useTourAnchor(anchor: string, manual: boolean, reduceMotion: boolean, stepKey: string): [AnchorBoxes | null, ScrollAnchor] {
  const [rect, setRect] = useState<AnchorBoxes | null>(null);
  const scrollRef = useRef<ScrollAnchor>(() => undefined);

  useLayoutEffect(() => {
    let element: HTMLElement | null = null;
    let ownDescription: string | null = null;
    let frame = 0;
    let focusFrame = 0;
    // The focus moves once per step: a screen that replaces its anchor element (the projects' empty
    // state giving way to the name field) keeps the focus it gave itself.
    let focusMoved = false;
    // Leaves to move the anchor's scroll box, given when the step finds its anchor, when the window changes
    // size and when the page's layout moves the anchor within its box (the screen above it folding away),
    // spent by the placement made from the next measurement; and where a move the tour started goes. An
    // anchor that grows as the user works in it (an answer explained below a round) does not move the page,
    // nor does a scroll: the screen's own focus and the user's scroll stand.
    let granted = 0;
    let spent = 0;
    let moving: (TourScroll & { box: HTMLElement }) | null = null;
    let placedAt: number | null = null;
    const resizeObserver =
      typeof ResizeObserver === "undefined"
        ? null
        : new ResizeObserver(() => schedule());

    const release = () => {
      if (!element) {
        return;
      }
      if (ownDescription === null) {
        element.removeAttribute("aria-describedby");
      } else {
        element.setAttribute("aria-describedby", ownDescription);
      }
      element.removeAttribute("data-tour-active");
      resizeObserver?.unobserve(element);
      element = null;
    };

    const attach = (next: HTMLElement) => {
      ownDescription = next.getAttribute("aria-describedby");
      next.setAttribute("aria-describedby", ownDescription ? `${ownDescription} ${STEP_DESCRIPTION_ID}` : STEP_DESCRIPTION_ID);
      next.setAttribute("data-tour-active", "true");
      // The placement brings it into view, as far as it needs to for the card to find room beside it.
      granted += 1;
      moving = null;
      placedAt = null;
      resizeObserver?.observe(next);
      element = next;
      if (focusMoved) {
        return;
      }
      focusMoved = true;
      cancelAnimationFrame(focusFrame);
      focusFrame = requestAnimationFrame(() => {
        if (manual) {
          document.querySelector<HTMLElement>("[data-onboarding-primary]")?.focus();
          return;
        }
        const target =
          FOCUSABLE_TAGS.has(next.tagName) || next.hasAttribute("tabindex")
            ? next
            : next.querySelector<HTMLElement>(
                'button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])',
              );
        // The placement scrolls the anchor to where the card has room beside it; the focus leaves it there.
        target?.focus({ preventScroll: true });
      });
    };

    const measure = () => {
      frame = 0;
      const found = document.querySelector<HTMLElement>(`[data-tour="${anchor.replace(/["\\]/g, "\\$&")}"]`);
      if (found !== element) {
        release();
        if (found) {
          attach(found);
        }
      }
      if (!element) {
        setRect(null);
        if (manual && !focusMoved) {
          focusMoved = true;
          cancelAnimationFrame(focusFrame);
          focusFrame = requestAnimationFrame(() => document.querySelector<HTMLElement>("[data-onboarding-primary]")?.focus());
        }
        return;
      }
      const box = rect_of(element);
      const labelling = outside_heading(element);
      const heading = labelling ? rect_of(labelling) : null;
      const controls = controls_beside(element);
      const scroller = scroll_box(element);
      const view = view_of(scroller);
      // Where the anchor stands in its box's content: a scroll leaves it, a change of the layout moves it.
      const contentTop = box.top - view.top + (scroller?.scrollTop ?? 0);
      if (placedAt !== null && Math.abs(contentTop - placedAt) > 1) {
        granted += 1;
        moving = null;
      }
      placedAt = contentTop;
      if (moving && scroll_over(moving, moving.box === scroller, moving.box.scrollTop, performance.now())) {
        moving = null;
      }
      const next: AnchorBoxes = { anchor: box, heading, controls, view, ...scroll_leave(moving, scroller, granted, spent) };
      setRect((previous) => (same_boxes(previous, next) ? previous : next));
    };

    scrollRef.current = (distance: number, grant: number) => {
      const scroller = element ? scroll_box(element) : null;
      if (grant <= spent || moving || !scroller) {
        return;
      }
      spent = grant;
      if (Math.abs(distance) < 1) {
        return;
      }
      const to = Math.round(scroller.scrollTop + distance);
      moving = { box: scroller, to, since: performance.now() };
      scroller.scrollTo({ top: to, behavior: reduceMotion ? "auto" : "smooth" });
      schedule();
    };

    function schedule() {
      if (frame === 0) {
        frame = requestAnimationFrame(measure);
      }
    }

    const onResize = () => {
      granted += 1;
      schedule();
    };

    measure();
    const mutationObserver = new MutationObserver(schedule);
    mutationObserver.observe(document.body, { childList: true, subtree: true });
    window.addEventListener("resize", onResize);
    window.addEventListener("scroll", schedule, true);
    // An entrance that slides the screen in moves the anchor without a change of size or a scroll.
    window.addEventListener("animationend", schedule, true);
    window.addEventListener("transitionend", schedule, true);
    return () => {
      cancelAnimationFrame(frame);
      cancelAnimationFrame(focusFrame);
      mutationObserver.disconnect();
      resizeObserver?.disconnect();
      window.removeEventListener("resize", onResize);
      window.removeEventListener("scroll", schedule, true);
      window.removeEventListener("animationend", schedule, true);
      window.removeEventListener("transitionend", schedule, true);
      scrollRef.current = () => undefined;
      release();
    };
  }, [anchor, manual, reduceMotion, stepKey]);

  const scrollAnchor = useCallback<ScrollAnchor>((distance, grant) => scrollRef.current(distance, grant), []);
  return [rect, scrollAnchor];
}

