const FOCUSABLE =
  'button:not([disabled]), [href], input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export function focusable_elements(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((element) => !element.hasAttribute("inert"));
}

/** Keeps Tab and Shift+Tab inside `root`, from the last element to the first and back. */
export function trap_tab(event: KeyboardEvent, root: HTMLElement | null): void {
  if (event.key !== "Tab" || !root) {
    return;
  }
  const elements = focusable_elements(root);
  if (elements.length === 0) {
    event.preventDefault();
    return;
  }
  const first = elements[0];
  const last = elements[elements.length - 1];
  const active = document.activeElement;
  const inside = active instanceof HTMLElement && root.contains(active);
  if (event.shiftKey && (active === first || !inside)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (active === last || !inside)) {
    event.preventDefault();
    first.focus();
  }
}

/** Gives the focus back to an element if it is still part of the document. */
export function restore_focus(element: Element | null): void {
  if (element instanceof HTMLElement && element.isConnected) {
    element.focus();
  }
}
