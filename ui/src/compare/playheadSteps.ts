// When the running playhead is drawn again. Between the engine's answers the position runs by itself from the
// last answered one; what the screen shows of it changes only when the slider's thumb reaches the next device
// pixel of its track or the clock (whole seconds) turns, so the screen updates then and at no other time. In a
// window without a GPU every update has a fixed cost, however little it paints: updating on every animation
// frame, for a thumb that moves a few pixels a second, costs a whole core.

import { extrapolate_position, type TransportAnchor } from "./playerModel";

/** The shortest time between two updates, for a short file on a wide slider: 25 a second. */
export const PLAYHEAD_MIN_STEP_MS = 40;

export interface PlayheadStep {
  /** The position to show now. */
  positionSeconds: number;
  /** The pixel of the track the thumb stands on, and the whole second the clock shows: what the screen draws. */
  pixel: number;
  second: number;
  /** How long until either changes, or null once the position has reached the end. */
  nextInMs: number | null;
}

/** The playhead at `nowMs` on a track `trackPixels` device pixels long (at least 1). */
export function playhead_step(anchor: TransportAnchor, nowMs: number, trackPixels: number): PlayheadStep {
  const duration = Math.max(anchor.durationSeconds, 0);
  const position = extrapolate_position(anchor, nowMs);
  const second = Math.floor(position);
  if (duration <= 0 || position >= duration) {
    return { positionSeconds: position, pixel: Math.max(1, Math.round(trackPixels)), second, nextInMs: null };
  }
  const pixels = Math.max(1, Math.round(trackPixels));
  const secondsPerPixel = duration / pixels;
  const pixel = Math.floor(position / secondsPerPixel);
  const toPixel = (pixel + 1) * secondsPerPixel - position;
  const toSecond = second + 1 - position;
  // A millisecond past the change, so that the step then taken is on the far side of it.
  const nextIn = Math.floor(Math.min(toPixel, toSecond, duration - position) * 1000) + 1;
  return { positionSeconds: position, pixel, second, nextInMs: Math.max(PLAYHEAD_MIN_STEP_MS, nextIn) };
}
