// The Compare transport's running playhead: while the engine plays, the shown position is written when the
// slider's thumb reaches its next device pixel or the clock its next second (playheadSteps.ts), on the page's
// motion clock, so that it shares its updates with the page's other motions. It holds while the page is
// hidden or the window covered (the root's data-page-hidden) and takes up the true position when shown again;
// a new anchor (an answer of the engine, a seek) is drawn at once when it moves what is shown. While the user
// drags the slider (`dragValue` set) it writes nothing.

import { useEffect, useRef, type RefObject } from "react";
import { page_motion_clock, type ClockedMotion } from "../shell/motionClock";
import type { TransportAnchor } from "./playerModel";
import { playhead_step } from "./playheadSteps";

export function usePlayhead(
  slider: RefObject<HTMLInputElement | null>,
  anchor: RefObject<TransportAnchor>,
  anchorRevision: unknown,
  playing: boolean,
  dragValue: RefObject<number | null>,
  show: (positionSeconds: number) => void,
) {
  // What was last written, across anchors: an answer that leaves the thumb and the clock where they stand
  // writes nothing.
  const drawn = useRef<{ pixel: number; second: number } | null>(null);
  useEffect(() => {
    const input = slider.current;
    const view = input?.ownerDocument.defaultView;
    if (!playing || !input || !view) {
      drawn.current = null;
      return;
    }
    const doc = input.ownerDocument;
    const clock = page_motion_clock(view);
    const motion: ClockedMotion = {
      due: null,
      fire(at) {
        const step = playhead_step(anchor.current, at, Math.max(1, input.clientWidth * view.devicePixelRatio));
        const last = drawn.current;
        if (dragValue.current === null && (last === null || last.pixel !== step.pixel || last.second !== step.second)) {
          show(step.positionSeconds);
          drawn.current = { pixel: step.pixel, second: step.second };
        }
        motion.due = step.nextInMs === null ? null : at + step.nextInMs;
      },
    };
    const update = () => {
      const hidden = doc.documentElement.getAttribute("data-page-hidden") === "true" || doc.visibilityState === "hidden";
      if (hidden) motion.due = null;
      else motion.fire(view.performance.now());
      clock.reschedule();
    };
    clock.add(motion);
    update();
    const observer = new view.MutationObserver(update);
    observer.observe(doc.documentElement, { attributes: true, attributeFilter: ["data-page-hidden"] });
    doc.addEventListener("visibilitychange", update);
    return () => {
      clock.remove(motion);
      observer.disconnect();
      doc.removeEventListener("visibilitychange", update);
    };
  }, [slider, anchor, anchorRevision, playing, dragValue, show]);
}
