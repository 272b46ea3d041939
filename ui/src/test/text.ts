import type { MatcherFunction } from "@testing-library/react";

/**
 * A text matcher for a sentence that is split across elements (a name inside it is its own isolated
 * element): the innermost element whose whole text is `expected`.
 */
export function composedText(expected: string): MatcherFunction {
  return (_content, element) =>
    element !== null &&
    element.textContent === expected &&
    Array.from(element.children).every((child) => child.textContent !== expected);
}
