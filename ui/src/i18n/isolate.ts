// User-supplied names (file names, paths, project and version names) may hold bidirectional control
// characters: a right-to-left override inside a file name would otherwise reorder the text that
// follows it. Names placed into a composed plain text (a toast, a confirmation, a page title) are
// wrapped in a first-strong isolate, so whatever they hold ends with them. In markup the same
// isolation comes from `<bdi>` (the kit's `UiName`, the reports' `name_html`). The stored value is
// never changed; only the shown text carries the two marks.

/** U+2068 FIRST STRONG ISOLATE: opens an isolate whose direction follows its first strong letter. */
export const FIRST_STRONG_ISOLATE = "\u2068";
/** U+2069 POP DIRECTIONAL ISOLATE: closes the isolate and every embedding or override opened inside it. */
export const POP_DIRECTIONAL_ISOLATE = "\u2069";

/** `text` as one isolated run for a plain-text context. */
export function isolate_text(text: string): string {
  return `${FIRST_STRONG_ISOLATE}${text}${POP_DIRECTIONAL_ISOLATE}`;
}
