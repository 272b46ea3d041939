// The page's visibility on its root element, for the style sheet: while the window is minimised, hidden or
// covered whole by other windows the root carries data-page-hidden="true", and the sheet pauses every
// animation under it. The browser tells a hidden page; a covered window is told by the desktop shell, as
// the engine goes on showing a page that nobody can see.
import { is_desktop_shell, listen_window_covered } from "../api/host";

/** Whether the page is hidden or its window covered, as the root is marked now. */
export function page_is_hidden(doc: Document): boolean {
  return doc.documentElement.getAttribute("data-page-hidden") === "true" || doc.visibilityState === "hidden";
}

/** Marks the root of `doc` with its visibility now and on every change; answers the function that stops. */
export function follow_page_visibility(
  doc: Document,
  listen_covered: ((handler: (covered: boolean) => void) => Promise<() => void>) | null = is_desktop_shell()
    ? listen_window_covered
    : null,
): () => void {
  let covered = false;
  let stopped = false;
  const mark = () => {
    if (doc.visibilityState === "hidden" || covered) {
      doc.documentElement.setAttribute("data-page-hidden", "true");
    } else {
      doc.documentElement.removeAttribute("data-page-hidden");
    }
  };
  mark();
  doc.addEventListener("visibilitychange", mark);
  let unlisten: (() => void) | null = null;
  listen_covered?.((next) => {
    if (stopped) return;
    covered = next;
    mark();
  }).then(
    (stop) => {
      if (stopped) stop();
      else unlisten = stop;
    },
    () => undefined,
  );
  return () => {
    stopped = true;
    unlisten?.();
    doc.removeEventListener("visibilitychange", mark);
    doc.documentElement.removeAttribute("data-page-hidden");
  };
}
