import type { AudioIssueMarker, IssueMarkerKind } from "../types/records";

// Placement of the problem map's bars and markers, in percent of the timeline.

const LANES: Readonly<Record<IssueMarkerKind, number>> = Object.freeze({
  sampleClipping: 10,
  abruptStart: 10,
  abruptEnd: 10,
  phaseRisk: 34,
  leadingSilence: 58,
  trailingSilence: 58,
  dcOffset: 80,
  channelImbalance: 80,
});

/** A bar's height for a level: -60 dBFS and below draw the 4 % minimum. */
export function overview_bar_percent(levelDbfs: number): number {
  if (!Number.isFinite(levelDbfs)) {
    return 4;
  }
  return Math.min(100, Math.max(4, ((levelDbfs + 60) / 60) * 100));
}

/** The lane of a marker kind, from the top of the timeline. */
export function issue_marker_lane_percent(kind: IssueMarkerKind | string): number {
  return Object.prototype.hasOwnProperty.call(LANES, kind) ? LANES[kind as IssueMarkerKind] : LANES.dcOffset;
}

/** A marker's left edge: start / duration, kept 1..99 so it never sits on the border. */
export function issue_marker_left_percent(startSeconds: number, durationSeconds: number): number {
  if (!Number.isFinite(startSeconds) || !Number.isFinite(durationSeconds) || durationSeconds <= 0) {
    return 0;
  }
  return Math.min(99, Math.max(1, (startSeconds / durationSeconds) * 100));
}

/** The staggered entrance of the waveform bars and the markers. */
export function overview_bar_delay_ms(index: number): number {
  return Math.min(index * 4, 420);
}

export function issue_marker_delay_ms(index: number): number {
  return Math.min(index * 36, 480);
}

export function has_warning_marker(markers: readonly AudioIssueMarker[]): boolean {
  return markers.some((marker) => marker.severity === "warning");
}
