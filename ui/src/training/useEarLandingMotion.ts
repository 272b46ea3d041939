import { useLayoutEffect, type RefObject } from "react";
import { ear_landing_next_step_in, ear_landing_pose, type EarLandingPose } from "./earLandingMotion";

/**
 * Moves the ring and the orbits inside `visual` from one timer, a step every 0.1 s (earLandingMotion.ts). The
 * motion stands at its untransformed end frame under reduced motion (the frame's setting or the system's), and
 * holds where it is while the page is hidden or the window covered (the root's data-page-hidden), going on from
 * there when it shows again.
 */
export function useEarLandingMotion(visual: RefObject<HTMLDivElement | null>) {
  useLayoutEffect(() => {
    const root = visual.current;
    const view = root?.ownerDocument.defaultView;
    if (!root || !view) return;
    const doc = root.ownerDocument;
    const ring = root.querySelector<HTMLElement>(".ear-listening-ring");
    const inner = root.querySelector<HTMLElement>(".ear-orbit-inner");
    const outer = root.querySelector<HTMLElement>(".ear-orbit-outer");
    const frame = root.closest(".app-shell");
    const system = typeof view.matchMedia === "function" ? view.matchMedia("(prefers-reduced-motion: reduce)") : null;
    const apply = (pose: EarLandingPose | null) => {
      if (ring) ring.style.transform = pose ? `scale(${pose.ringScale})` : "";
      if (inner) inner.style.transform = pose ? `rotate(${pose.innerDegrees}deg)` : "";
      if (outer) outer.style.transform = pose ? `rotate(${pose.outerDegrees}deg)` : "";
    };
    // The time run before the current stretch, and when that stretch began (null while the motion holds).
    let ran = 0;
    let since: number | null = null;
    let timer: number | undefined;
    // The step last written: a timer that fires a little before its step's boundary writes nothing, as a
    // write of the same transforms would still make the engine update the page's style.
    let shown: number | null = null;
    const tick = () => {
      if (since === null) return;
      const elapsed = ran + view.performance.now() - since;
      const pose = ear_landing_pose(elapsed);
      if (pose.step !== shown) apply(pose);
      shown = pose.step;
      timer = view.setTimeout(tick, ear_landing_next_step_in(elapsed));
    };
    const update = () => {
      const still = frame?.getAttribute("data-reduce-motion") === "true" || system?.matches === true;
      const hidden = doc.documentElement.getAttribute("data-page-hidden") === "true" || doc.visibilityState === "hidden";
      if (!still && !hidden) {
        if (since !== null) return;
        since = view.performance.now();
        tick();
        return;
      }
      if (since !== null) {
        ran += view.performance.now() - since;
        since = null;
        view.clearTimeout(timer);
      }
      if (still) {
        apply(null);
        shown = null;
      }
    };
    update();
    const observer = new view.MutationObserver(update);
    observer.observe(doc.documentElement, { attributes: true, attributeFilter: ["data-page-hidden"] });
    if (frame) observer.observe(frame, { attributes: true, attributeFilter: ["data-reduce-motion"] });
    doc.addEventListener("visibilitychange", update);
    system?.addEventListener("change", update);
    return () => {
      since = null;
      view.clearTimeout(timer);
      observer.disconnect();
      doc.removeEventListener("visibilitychange", update);
      system?.removeEventListener("change", update);
    };
  }, [visual]);
}
