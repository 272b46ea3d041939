// The page's animation frames, for work that waits for the next repaint.

/** Runs a callback before the next repaint; answers the function that cancels it. */
export type FrameScheduler = (callback: () => void) => () => void;

/** The page's animation frames; a timer of about one frame where there are none (outside a page). */
export const animation_frame: FrameScheduler = (callback) => {
  if (typeof requestAnimationFrame === "function") {
    const id = requestAnimationFrame(() => callback());
    return () => cancelAnimationFrame(id);
  }
  const id = setTimeout(callback, 16);
  return () => clearTimeout(id);
};
