// The tour ring's halo: opacity 0.25 -> 0.7 and scale 0.99 -> 1.015 and back in 1.8 s, in the eased pulse's four
// strides each way (steppedMotion.ts): 0.1125 in opacity, about five levels of 255 in the halo's faint colour,
// and 0.00625 in scale, a pixel on each side of the widest target. Eight paints a cycle.
import { EASED_PULSE_STRIDES, table_motion, type SteppedMotion } from "./steppedMotion";

export const TOUR_HALO_CYCLE_MS = 1800;

/** Each step: when it starts (a fraction of the cycle), the halo's opacity and its scale. */
export const TOUR_HALO_SAMPLES: readonly { at: number; opacity: number; scale: number }[] = EASED_PULSE_STRIDES.map(
  ({ at, level }) => ({ at, opacity: 0.25 + 0.45 * level, scale: 0.99 + 0.025 * level }),
);

/** The halo inside the tour's ring, pulsing through its samples. */
export function tour_halo_motion(ring: HTMLElement): SteppedMotion {
  const halo = ring.querySelector<HTMLElement>(".onboarding-target-halo");
  return table_motion(TOUR_HALO_SAMPLES, TOUR_HALO_CYCLE_MS, (sample) => {
    if (!halo) return;
    halo.style.opacity = sample ? String(sample.opacity) : "";
    halo.style.transform = sample ? `scale(${sample.scale})` : "";
  });
}
