// Files dragged over the window land on Compare's slot card under the pointer: the card being dragged over
// is shown as the target, and a drop hands its first file to that slot. The host gives positions in device
// pixels; the window's scale factor turns them into the page's.

import { useEffect, useRef, useState } from "react";
import { listen_drag_drop, scale_factor } from "../api/host";
import { useHostEvent } from "../shell/useHostEvent";
import type { PlaybackSlotId } from "../types/records";
import { drop_target_slot } from "./playerModel";

export function useSlotDrops(desktop: boolean, onDrop: (slot: PlaybackSlotId, path: string) => void) {
  const [dragTarget, setDragTarget] = useState<PlaybackSlotId | null>(null);
  const scale = useRef(1);
  // The slot cards, set by the render.
  const cards = useRef<Record<PlaybackSlotId, HTMLElement | null>>({ a: null, b: null });

  useEffect(() => {
    if (!desktop) return;
    scale_factor().then(
      (factor) => {
        scale.current = factor;
      },
      () => {
        scale.current = 1;
      },
    );
  }, [desktop]);
  useHostEvent(
    listen_drag_drop,
    (payload) => {
      if (payload.type === "leave") {
        setDragTarget(null);
        return;
      }
      const rect = (element: HTMLElement | null) => (element ? element.getBoundingClientRect() : null);
      const target = drop_target_slot(payload.position, scale.current, { a: rect(cards.current.a), b: rect(cards.current.b) });
      if (payload.type !== "drop") {
        setDragTarget(target);
        return;
      }
      setDragTarget(null);
      if (target && payload.paths.length > 0) onDrop(target, payload.paths[0]);
    },
    { enabled: desktop },
  );

  return { dragTarget, cards };
}
