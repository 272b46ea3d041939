import type { ReactNode } from "react";

export interface MetricTileProps {
  label: ReactNode;
  value: ReactNode;
  /** Shown as the label's title (a short explanation of the measurement). */
  help?: string;
}

/** One label-and-value tile of a measurement grid (Track Check, Compare, history). */
export function MetricTile({ label, value, help }: MetricTileProps) {
  return (
    <div className="metric">
      <span className="metric-label" title={help}>
        {label}
      </span>
      <strong className="metric-value">{value}</strong>
    </div>
  );
}
