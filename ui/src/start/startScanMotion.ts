// The check card's scan band: a light band 34 % of the picture wide whose left edge sweeps from -38 % to
// 104 % of the picture in 2.8 s on the standard easing, cubic-bezier(0.2, 0, 0, 1). It takes 20 equal strides
// of about 7 % each, each starting when the eased sweep reaches it and held until the next: dense where the
// sweep is fast, sparse where it slows, seven steps a second on average (shell/steppedMotion.ts).
import { table_motion, type SteppedMotion } from "../shell/steppedMotion";

export const START_SCAN_CYCLE_MS = 2800;

/** The band's width, in per cent of the picture. */
export const START_SCAN_BAND_WIDTH = 34;

/** Where the sweep ends: the band's left edge at 104 % of the picture, in per cent of its own width. */
export const START_SCAN_END_SHIFT = 305.8824;

/**
 * Each stride: when it starts (a fraction of the cycle) and the band's translation, in per cent of its own
 * width (so the left edge sits at shift x 34 / 100 per cent of the picture). The last stride holds until the
 * cycle starts over, where the sweep would reach its end.
 */
export const START_SCAN_STRIDES: readonly { at: number; shift: number }[] = [
  { at: 0, shift: -111.7647 },
  { at: 0.0632, shift: -90.8823 },
  { at: 0.0835, shift: -70.0 },
  { at: 0.0983, shift: -49.1176 },
  { at: 0.1112, shift: -28.2353 },
  { at: 0.1236, shift: -7.3529 },
  { at: 0.1363, shift: 13.5294 },
  { at: 0.1498, shift: 34.4118 },
  { at: 0.1647, shift: 55.2941 },
  { at: 0.1812, shift: 76.1765 },
  { at: 0.2, shift: 97.0589 },
  { at: 0.2214, shift: 117.9412 },
  { at: 0.2461, shift: 138.8236 },
  { at: 0.2748, shift: 159.7059 },
  { at: 0.3086, shift: 180.5883 },
  { at: 0.3488, shift: 201.4706 },
  { at: 0.3975, shift: 222.353 },
  { at: 0.4585, shift: 243.2353 },
  { at: 0.5386, shift: 264.1177 },
  { at: 0.6559, shift: 285.0 },
];

/** The band inside the check card's picture, moved along its strides. */
export function start_scan_motion(picture: HTMLElement): SteppedMotion {
  const band = picture.querySelector<HTMLElement>(".start-check-scan");
  return table_motion(START_SCAN_STRIDES, START_SCAN_CYCLE_MS, (stride) => {
    if (band) band.style.transform = stride ? `translateX(${stride.shift}%)` : "";
  });
}
