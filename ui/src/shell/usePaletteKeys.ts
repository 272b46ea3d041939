// The open palette's keys (./shellKeys): Escape closes it, the arrows move the active entry round the shown
// list, Enter runs the active entry, Tab keeps the focus inside. The listener is installed once; it reads
// the list and the callbacks of the latest render.

import { useEffect, useRef, type Dispatch, type RefObject, type SetStateAction } from "react";
import { trap_tab } from "./focus";
import type { PaletteCommand } from "./palette";
import { moved_entry, palette_key } from "./shellKeys";

export interface PaletteKeysOptions {
  paletteRef: RefObject<HTMLElement | null>;
  visible: readonly PaletteCommand[];
  active: PaletteCommand | null;
  setActiveIndex: Dispatch<SetStateAction<number>>;
  onRun: (command: PaletteCommand) => void;
  onClose: () => void;
}

export function usePaletteKeys({ paletteRef, visible, active, setActiveIndex, onRun, onClose }: PaletteKeysOptions) {
  const latest = useRef({ visible, active, onRun, onClose });
  latest.current = { visible, active, onRun, onClose };

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const action = palette_key(event.key);
      if (action === null) {
        return;
      }
      if (action === "keep-tab-inside") {
        trap_tab(event, paletteRef.current);
        return;
      }
      event.preventDefault();
      const { visible: list, active: current } = latest.current;
      if (action === "close") {
        latest.current.onClose();
      } else if (action === "run") {
        if (current) {
          latest.current.onRun(current);
        }
      } else if (list.length > 0) {
        setActiveIndex((index) => moved_entry(index, action, list.length));
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [paletteRef, setActiveIndex]);
}
