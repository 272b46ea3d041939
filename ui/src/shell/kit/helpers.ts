import { useLayoutEffect, type RefObject } from "react";

/** The non-empty class names joined by one blank. */
export function join_class_names(...names: (string | false | null | undefined)[]): string {
  return names.filter((name): name is string => typeof name === "string" && name !== "").join(" ");
}

/**
 * The new position for a roving-focus key on the entry at `index` of `count` entries: the arrows
 * wrap around, Home and End go to the ends, any other key (or an index outside the list) is not
 * handled.
 */
export function roving_index(key: string, index: number, count: number): number | null {
  if (count <= 0 || index < 0 || index >= count || !Number.isInteger(index)) {
    return null;
  }
  switch (key) {
    case "ArrowRight":
      return (index + 1) % count;
    case "ArrowLeft":
      return (index - 1 + count) % count;
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}

/**
 * Writes a custom property on an element through its style object. The page's policy forbids
 * style attributes in markup, but a property set through the element's style object is allowed,
 * so components that hand a number to the style sheet (column counts, bar widths) go through here.
 */
export function useCssVariable(ref: RefObject<HTMLElement | null>, name: string, value: string): void {
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) {
      return;
    }
    element.style.setProperty(name, value);
  }, [ref, name, value]);
}
