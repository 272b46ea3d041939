import { useLayoutEffect, type RefObject } from "react";
import { focusable_elements } from "../focus";

// The element that last took the focus. When a view replaces its content, the control the user
// pressed often goes with it, and the page then holds the focus with nothing to show for it; this is
// how the rule below tells such a loss from a focus the user gave to something else.
let lastFocused: Element | null = null;

if (typeof document !== "undefined") {
  document.addEventListener(
    "focusin",
    (event) => {
      lastFocused = event.target instanceof Element ? event.target : null;
    },
    true,
  );
}

/** An element that can no longer hold the focus: gone from the document, disabled or made inert. */
function cannot_hold_focus(element: Element): boolean {
  return !element.isConnected || (element as HTMLButtonElement).disabled === true || element.closest("[inert]") !== null;
}

/**
 * True when the focus has fallen to the page (or sits on a control that was just disabled) because the
 * element that held it was removed or disabled. A focus the user moved elsewhere, or a page nobody has
 * focused yet, is not lost.
 */
export function focus_was_lost(): boolean {
  const active = document.activeElement;
  if (active !== null && active !== document.body && active !== document.documentElement) {
    return cannot_hold_focus(active);
  }
  return lastFocused !== null && cannot_hold_focus(lastFocused);
}

const HEADING = "h1, h2, h3";

/**
 * Where the focus goes when `root` is a view that has just taken another's place: the element that
 * `preferred` selects (the successor of a removed control), else the element the view marks with
 * `data-view-focus`, else its first heading, else its first control.
 */
export function view_focus_target(root: HTMLElement, preferred?: string): HTMLElement | null {
  const usable = (element: HTMLElement | null) => (element && !cannot_hold_focus(element) ? element : null);
  return (
    (preferred ? usable(root.querySelector<HTMLElement>(preferred)) : null) ??
    usable(root.querySelector<HTMLElement>("[data-view-focus]")) ??
    (root.matches(HEADING) ? root : root.querySelector<HTMLElement>(HEADING)) ??
    focusable_elements(root)[0] ??
    null
  );
}

/**
 * Moves the focus to the view's target (see `view_focus_target`); a heading is made focusable for
 * it without entering the tab order. Answers whether the focus landed there.
 */
export function focus_view(root: HTMLElement, preferred?: string): boolean {
  const target = view_focus_target(root, preferred);
  if (!target) {
    return false;
  }
  if (target.matches(HEADING) && !target.hasAttribute("tabindex")) {
    target.setAttribute("tabindex", "-1");
  }
  target.focus();
  return document.activeElement === target;
}

/**
 * The focus rule of a view that changes in place: whenever `viewKey` changes (and when the view first
 * appears), if the focus was lost with the content that held it, it goes to the view's heading or
 * first control, or to `preferred` when that is in the view, the successor of the removed control.
 * A focus the user has anywhere else stays where it is.
 */
export function useViewFocus(ref: RefObject<HTMLElement | null>, viewKey: unknown, preferred?: string): void {
  useLayoutEffect(() => {
    const root = ref.current;
    if (root && focus_was_lost()) {
      focus_view(root, preferred);
    }
  }, [ref, viewKey, preferred]);
}
