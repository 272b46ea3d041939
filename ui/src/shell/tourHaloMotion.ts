// The tour ring's halo: opacity 0.25 -> 0.7 and scale 0.99 -> 1.015 and back in 1.8 s, each half on the
// standard easing, cubic-bezier(0.2, 0, 0, 1), in steps (steppedMotion.ts). The way up and the way down each
// take four equal strides (0.1125 in opacity, about five levels of 255 in the halo's faint colour, and 0.00625
// in scale, a pixel on each side of the widest target), each starting when the eased path is half a stride
// from it: the halo is never more than half a stride from its path, dense where the easing is fast and still
// where it has all but stopped. Eight paints a cycle.
import { table_motion, type SteppedMotion } from "./steppedMotion";

export const TOUR_HALO_CYCLE_MS = 1800;

/** Each step: when it starts (a fraction of the cycle), the halo's opacity and its scale. */
export const TOUR_HALO_SAMPLES: readonly { at: number; opacity: number; scale: number }[] = [
  { at: 0, opacity: 0.25, scale: 0.99 },
  { at: 0.0456, opacity: 0.3625, scale: 0.99625 },
  { at: 0.0785, opacity: 0.475, scale: 1.0025 },
  { at: 0.13, opacity: 0.5875, scale: 1.00875 },
  { at: 0.2477, opacity: 0.7, scale: 1.015 },
  { at: 0.5456, opacity: 0.5875, scale: 1.00875 },
  { at: 0.5785, opacity: 0.475, scale: 1.0025 },
  { at: 0.63, opacity: 0.3625, scale: 0.99625 },
  { at: 0.7477, opacity: 0.25, scale: 0.99 },
];

/** The halo inside the tour's ring, pulsing through its samples. */
export function tour_halo_motion(ring: HTMLElement): SteppedMotion {
  const halo = ring.querySelector<HTMLElement>(".onboarding-target-halo");
  return table_motion(TOUR_HALO_SAMPLES, TOUR_HALO_CYCLE_MS, (sample) => {
    if (!halo) return;
    halo.style.opacity = sample ? String(sample.opacity) : "";
    halo.style.transform = sample ? `scale(${sample.scale})` : "";
  });
}
