// The Compare player's keys (./playerModel player_key_action) while they are enabled: a held key does not
// repeat, and a key typed into a control or pressed while the screen is busy does nothing.

import { useEffect, useRef, type RefObject } from "react";
import { is_interactive_target, player_key_action, type PlayerKeyAction } from "./playerModel";

export function usePlayerKeys(enabled: boolean, busy: RefObject<boolean>, actions: Record<PlayerKeyAction, () => void>) {
  // The actions of the latest render, for the one listener.
  const latest = useRef(actions);
  latest.current = actions;

  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.repeat || busy.current || is_interactive_target(event.target)) return;
      const action = player_key_action(event);
      if (action === null) return;
      event.preventDefault();
      latest.current[action]();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [enabled, busy]);
}
