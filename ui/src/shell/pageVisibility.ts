// The page's visibility on its root element, for the style sheet: while the window is minimised or hidden
// the root carries data-page-hidden="true", and the sheet pauses every animation under it.

/** Marks the root of `doc` with its visibility now and on every change; answers the function that stops. */
export function follow_page_visibility(doc: Document): () => void {
  const mark = () => {
    if (doc.visibilityState === "hidden") {
      doc.documentElement.setAttribute("data-page-hidden", "true");
    } else {
      doc.documentElement.removeAttribute("data-page-hidden");
    }
  };
  mark();
  doc.addEventListener("visibilitychange", mark);
  return () => {
    doc.removeEventListener("visibilitychange", mark);
    doc.documentElement.removeAttribute("data-page-hidden");
  };
}
