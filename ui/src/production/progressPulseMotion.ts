// The plan wizard's active step mark: its opacity pulses 0.65 -> 1 -> 0.65 in 1.5 s in the eased pulse's four
// strides each way (shell/steppedMotion.ts), from the page's clock rather than a CSS animation painted on every
// frame of a window at rest.
import { EASED_PULSE_STRIDES, table_motion, type SteppedMotion } from "../shell/steppedMotion";

export const PROGRESS_PULSE_CYCLE_MS = 1500;

/** Each step: when it starts (a fraction of the cycle) and the mark's opacity. */
export const PROGRESS_PULSE_STEPS: readonly { at: number; opacity: number }[] = EASED_PULSE_STRIDES.map(({ at, level }) => ({
  at,
  opacity: 0.65 + 0.35 * level,
}));

/** The active mark in the wizard's step bar; the other marks carry no pose. */
export function progress_pulse_motion(bar: HTMLElement): SteppedMotion {
  return table_motion(PROGRESS_PULSE_STEPS, PROGRESS_PULSE_CYCLE_MS, (pose) => {
    for (const mark of bar.querySelectorAll<HTMLElement>(":scope > li")) {
      mark.style.opacity = pose && mark.getAttribute("data-state") === "active" ? String(pose.opacity) : "";
    }
  });
}
