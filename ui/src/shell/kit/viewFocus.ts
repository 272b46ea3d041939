import { useEffect, useLayoutEffect, type RefObject } from "react";
import { focusable_elements } from "../focus";

// The element that last took the focus, and the elements it stood in when it took it. When a view
// replaces its content, the control the user pressed often goes with it, and the page then holds the
// focus with nothing to show for it; this is how the rule below tells such a loss from a focus the user
// gave to something else, and finds what is left of the place the focus was lost from.
let lastFocused: Element | null = null;
let lastFocusedPlace: Element[] = [];

if (typeof document !== "undefined") {
  document.addEventListener(
    "focusin",
    (event) => {
      lastFocused = event.target instanceof Element ? event.target : null;
      lastFocusedPlace = [];
      for (let element = lastFocused?.parentElement ?? null; element !== null; element = element.parentElement) {
        lastFocusedPlace.push(element);
      }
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

const HEADING = "h1, h2, h3, h4";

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

/** How a view takes the focus when it changes: see `useViewFocus`. */
export interface ViewFocusOptions {
  /**
   * The view is a sequence of steps around controls that stay (a wizard's Continue): a focus anywhere
   * inside it also moves to the new step's target, since the step the control acted on is gone.
   */
  fromInside?: boolean;
}

/**
 * The focus rule of a view that changes in place: whenever `viewKey` changes (and when the view first
 * appears), if the focus was lost with the content that held it, it goes to the view's heading or
 * first control, or to `preferred` when that is in the view, the successor of the removed control.
 * A focus the user has anywhere else stays where it is.
 */
export function useViewFocus(
  ref: RefObject<HTMLElement | null>,
  viewKey: unknown,
  preferred?: string,
  { fromInside = false }: ViewFocusOptions = {},
): void {
  useLayoutEffect(() => {
    const root = ref.current;
    if (!root) {
      return;
    }
    const active = document.activeElement;
    const inside = fromInside && active instanceof HTMLElement && root.contains(active) && !active.matches(preferred ?? HEADING);
    if (focus_was_lost() || inside) {
      focus_view(root, preferred);
    }
  }, [ref, viewKey, preferred, fromInside]);
}

/**
 * The view a lost focus goes back to: the innermost element that held the lost control and is still in
 * `root`'s part of the document, or null when the focus was not lost inside `root`.
 */
export function view_of_lost_focus(root: HTMLElement): HTMLElement | null {
  if (lastFocused === null || !(root.contains(lastFocused) || lastFocusedPlace.includes(root))) {
    return null;
  }
  const view = lastFocusedPlace.find((element) => element.isConnected && root.contains(element));
  return view instanceof HTMLElement ? view : null;
}

/**
 * The same rule for whatever no view took care of: while `root` is shown, a focus lost inside it (the
 * control that held it removed, disabled or made inert, and no `useViewFocus` of the new view moved it)
 * goes to the innermost remaining view that held the lost control, to its marked element, heading or
 * first control; so no change of a screen leaves the keyboard user on the page itself. It looks after
 * every change of the document under `root`, once the change's own effects have run.
 */
export function useFocusNet(ref: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const root = ref.current;
    if (!root || typeof MutationObserver === "undefined") {
      return undefined;
    }
    const observer = new MutationObserver(() => {
      if (!focus_was_lost()) {
        return;
      }
      for (let view = view_of_lost_focus(root); view !== null; view = view === root ? null : view.parentElement) {
        if (focus_view(view)) {
          return;
        }
      }
    });
    observer.observe(root, { subtree: true, childList: true, attributes: true, attributeFilter: ["disabled", "inert", "hidden"] });
    return () => observer.disconnect();
  }, [ref]);
}
