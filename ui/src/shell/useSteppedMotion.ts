import { useLayoutEffect, type RefObject } from "react";
import { page_motion_clock, type ClockedMotion } from "./motionClock";
import type { SteppedMotion } from "./steppedMotion";

/**
 * Runs the motion that `build` makes for the element in `root` on the page's motion clock (motionClock.ts), to
 * each step's boundary (no drift), and writes a step only when it changes. The motion stands at its still frame
 * under reduced motion (the frame's setting or the system's), and holds where it is while the page is hidden or
 * the window covered (the root's data-page-hidden), going on from there when it shows again. `build` is read
 * when the root element is mounted; pass a function that does not change between renders.
 */
export function useSteppedMotion(root: RefObject<HTMLElement | null>, build: (root: HTMLElement) => SteppedMotion, mounted: unknown = true) {
  useLayoutEffect(() => {
    const element = root.current;
    const view = element?.ownerDocument.defaultView;
    if (!element || !view) return;
    const motion = build(element);
    const clock = page_motion_clock(view);
    const doc = element.ownerDocument;
    const frame = element.closest(".app-shell");
    const system = typeof view.matchMedia === "function" ? view.matchMedia("(prefers-reduced-motion: reduce)") : null;
    // The time run before the current stretch, and when that stretch began (null while the motion holds).
    let ran = 0;
    let since: number | null = null;
    // The step last written: a step taken a little before its boundary writes nothing, as a write of the same
    // pose would still make the engine update the page's style.
    let shown: number | null = null;
    const clocked: ClockedMotion = {
      due: null,
      fire(at) {
        if (since === null) return;
        const { step, nextIn } = motion.at(ran + at - since);
        if (step !== shown) motion.show(step);
        shown = step;
        clocked.due = at + nextIn;
      },
    };
    const update = () => {
      const still = frame?.getAttribute("data-reduce-motion") === "true" || system?.matches === true;
      const hidden = doc.documentElement.getAttribute("data-page-hidden") === "true" || doc.visibilityState === "hidden";
      if (!still && !hidden) {
        if (since !== null) return;
        since = view.performance.now();
        clocked.fire(since);
        clock.reschedule();
        return;
      }
      if (since !== null) {
        ran += view.performance.now() - since;
        since = null;
        clocked.due = null;
        clock.reschedule();
      }
      if (still) {
        motion.show(null);
        shown = null;
      }
    };
    clock.add(clocked);
    update();
    const observer = new view.MutationObserver(update);
    observer.observe(doc.documentElement, { attributes: true, attributeFilter: ["data-page-hidden"] });
    if (frame) observer.observe(frame, { attributes: true, attributeFilter: ["data-reduce-motion"] });
    doc.addEventListener("visibilitychange", update);
    system?.addEventListener("change", update);
    return () => {
      since = null;
      clock.remove(clocked);
      observer.disconnect();
      doc.removeEventListener("visibilitychange", update);
      system?.removeEventListener("change", update);
    };
  }, [root, build, mounted]);
}
