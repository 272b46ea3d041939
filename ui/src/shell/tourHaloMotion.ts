// The tour ring's halo: a faint band just outside the ring, its strength 0.25 -> 0.7 and back in 1.8 s, in the
// eased pulse's four strides each way (steppedMotion.ts): 0.1125 a stride, about five levels of 255 in the
// halo's faint colour. Eight paints a cycle.
//
// The band is drawn as four edges, and each step changes only their colour's alpha. Without accelerated
// compositing, an opacity below 1 gives an element a layer of its own, and a change of it repaints the layer
// that holds it: the ring's, as large as the target (the Start screen's five tasks, pictures and all). A
// colour is repainted where it lies: four thin edges.
import { EASED_PULSE_STRIDES, table_motion, type SteppedMotion } from "./steppedMotion";

export const TOUR_HALO_CYCLE_MS = 1800;

/** The halo's edges, one element each inside the ring. */
export const HALO_EDGES = Object.freeze(["top", "right", "bottom", "left"] as const);

/** Each step: when it starts (a fraction of the cycle) and the halo's opacity. */
export const TOUR_HALO_SAMPLES: readonly { at: number; opacity: number }[] = EASED_PULSE_STRIDES.map(({ at, level }) => ({
  at,
  opacity: 0.25 + 0.45 * level,
}));

/** The halo's colour at full strength (the style sheet's, shown still under reduced motion): #f4f7f6 at 0.2. */
const HALO_RGB = "244, 247, 246";
const HALO_ALPHA = 0.2;

/** The halo's colour at a strength: its alpha scaled, to three decimals. */
export function halo_colour(strength: number): string {
  return `rgba(${HALO_RGB}, ${Math.round(HALO_ALPHA * strength * 1000) / 1000})`;
}

/** Above this area (in CSS pixels, a quarter of the default window) a target pulses no halo: the ring alone marks it plainly. */
export const HALO_PULSE_MAX_AREA = 200_000;

/**
 * Whether the halo pulses around a target of this size. Each step of the pulse repaints the edges, and the
 * window, given more than a few separate rectangles to repaint at once (the edges and another motion's),
 * repaints their bounding box: around a large target, the whole target, at a cost that grows with its area.
 */
export function halo_pulses(target: { width: number; height: number }): boolean {
  return target.width * target.height <= HALO_PULSE_MAX_AREA;
}

/** The halo standing at the style sheet's full strength, as under reduced motion. */
export function still_halo_motion(ring: HTMLElement): SteppedMotion {
  const edges = [...ring.querySelectorAll<HTMLElement>(".onboarding-target-halo")];
  return table_motion([{ at: 0 }], TOUR_HALO_CYCLE_MS, () => {
    for (const edge of edges) edge.style.borderColor = "";
  });
}

/** The halo's edges inside the tour's ring, pulsing together through the samples. */
export function tour_halo_motion(ring: HTMLElement): SteppedMotion {
  const edges = [...ring.querySelectorAll<HTMLElement>(".onboarding-target-halo")];
  return table_motion(TOUR_HALO_SAMPLES, TOUR_HALO_CYCLE_MS, (sample) => {
    for (const edge of edges) edge.style.borderColor = sample ? halo_colour(sample.opacity) : "";
  });
}
