import { useRef } from "react";
import { percent_value } from "../../i18n/format";
import { useCssVariable } from "./helpers";

export interface UiProgressRowProps {
  label: string;
  /** A fraction from 0 to 1; values outside are clamped. */
  value: number;
  className?: string;
}

export function UiProgressRow({ label, value, className = "progress-row" }: UiProgressRowProps) {
  const percent = percent_value(value);
  const barRef = useRef<HTMLSpanElement>(null);
  useCssVariable(barRef, "--progress-value", `${percent}%`);
  return (
    <div
      className={className}
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent}
      aria-valuetext={`${percent}%`}
    >
      <span className="progress-track" aria-hidden="true">
        <span className="progress-track__bar" ref={barRef} />
      </span>
      <span className="progress-row__value" aria-hidden="true">
        {percent}%
      </span>
    </div>
  );
}
