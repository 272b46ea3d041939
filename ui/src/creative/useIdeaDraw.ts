// A surprise idea's draw: one at a time, shown after a short pause (none with reduced motion), cancelled by a
// restart or by closing the workspace.

import { useCallback, useEffect, useRef, useState } from "react";

export const CREATIVE_DRAW_DELAY_MS = 720;

function prefers_reduced_motion(): boolean {
  return typeof window !== "undefined" && typeof window.matchMedia === "function"
    ? window.matchMedia("(prefers-reduced-motion: reduce)").matches
    : false;
}

export function useIdeaDraw() {
  const [generating, setGenerating] = useState(false);
  const drawTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const generatingRef = useRef(false);

  const cancel = useCallback(() => {
    if (drawTimer.current !== null) clearTimeout(drawTimer.current);
    drawTimer.current = null;
    generatingRef.current = false;
  }, []);

  useEffect(() => cancel, [cancel]);

  /** Runs `draw` after the pause unless a draw is waiting or `blocked`; false when it was refused. */
  const start = (blocked: boolean, draw: () => void) => {
    if (generatingRef.current || blocked) return false;
    generatingRef.current = true;
    setGenerating(true);
    drawTimer.current = setTimeout(
      () => {
        drawTimer.current = null;
        generatingRef.current = false;
        draw();
        setGenerating(false);
      },
      prefers_reduced_motion() ? 0 : CREATIVE_DRAW_DELAY_MS,
    );
    return true;
  };

  const stop = () => {
    cancel();
    setGenerating(false);
  };

  return { generating, start, stop };
}
