// The tour ring's halo: opacity 0.25 -> 0.7 and scale 0.99 -> 1.015 and back in 1.8 s, each half on the
// standard easing, cubic-bezier(0.2, 0, 0, 1), sampled at 18 equal times of the cycle, each held until the
// next (steppedMotion.ts). The last two samples before each turn are left out, where the easing has all but
// stopped: held instead, the opacity is at most 0.02 and the scale 0.0011 (half a pixel on the widest target)
// from its path, and each left-out sample saves a paint of the whole halo.
import { table_step_at } from "./steppedMotion";
import type { SteppedMotion } from "./useSteppedMotion";

export const TOUR_HALO_CYCLE_MS = 1800;

/** Each sample: when it starts (a fraction of the cycle), the halo's opacity and its scale. */
export const TOUR_HALO_SAMPLES: readonly { at: number; opacity: number; scale: number }[] = [
  { at: 0 / 18, opacity: 0.25, scale: 0.99 },
  { at: 1 / 18, opacity: 0.3398, scale: 0.995 },
  { at: 2 / 18, opacity: 0.4983, scale: 1.0038 },
  { at: 3 / 18, opacity: 0.5793, scale: 1.0083 },
  { at: 4 / 18, opacity: 0.6278, scale: 1.011 },
  { at: 5 / 18, opacity: 0.6589, scale: 1.0127 },
  { at: 6 / 18, opacity: 0.6791, scale: 1.0138 },
  { at: 9 / 18, opacity: 0.7, scale: 1.015 },
  { at: 10 / 18, opacity: 0.6102, scale: 1.01 },
  { at: 11 / 18, opacity: 0.4517, scale: 1.0012 },
  { at: 12 / 18, opacity: 0.3707, scale: 0.9967 },
  { at: 13 / 18, opacity: 0.3222, scale: 0.994 },
  { at: 14 / 18, opacity: 0.2911, scale: 0.9923 },
  { at: 15 / 18, opacity: 0.2709, scale: 0.9912 },
];

const STARTS = TOUR_HALO_SAMPLES.map((sample) => sample.at);

/** The halo inside the tour's ring, pulsing through its samples. */
export function tour_halo_motion(ring: HTMLElement): SteppedMotion {
  const halo = ring.querySelector<HTMLElement>(".onboarding-target-halo");
  return {
    at: (elapsed) => table_step_at(STARTS, TOUR_HALO_CYCLE_MS, elapsed),
    show: (step) => {
      if (!halo) return;
      const sample = step === null ? null : TOUR_HALO_SAMPLES[step % STARTS.length];
      halo.style.opacity = sample ? String(sample.opacity) : "";
      halo.style.transform = sample ? `scale(${sample.scale})` : "";
    },
  };
}
