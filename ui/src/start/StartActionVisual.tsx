import { ArrowLeftRight, Ear, Workflow } from "lucide-react";
import { useRef } from "react";
import { GenreArtwork } from "../creative/GenreArtwork";
import { useCssVariable } from "../shell/kit";
import { useSteppedMotion } from "../shell/useSteppedMotion";
import { start_scan_motion } from "./startScanMotion";
import {
  START_ARTWORK_DIRECTIONS,
  START_CHECK_BARS,
  START_CHECK_LABELS,
  START_COMPARE_BARS,
  START_EAR_BARS,
  type StartActionVisualKind,
} from "./startActions";

function Bar({ height }: { height: number }) {
  const ref = useRef<HTMLSpanElement>(null);
  useCssVariable(ref, "--start-bar-height", `${height}%`);
  return <span ref={ref} className="start-visual-bar" />;
}

function Bars({ className, heights }: { className: string; heights: readonly number[] }) {
  return (
    <span className={className}>
      {heights.map((height, index) => (
        <Bar key={index} height={height} />
      ))}
    </span>
  );
}

/** The check card's level picture, with a light band sweeping across it (startScanMotion.ts). */
function CheckVisual() {
  const picture = useRef<HTMLSpanElement>(null);
  useSteppedMotion(picture, start_scan_motion);
  return (
    <span ref={picture} className="start-action-visual start-check-visual" aria-hidden="true">
      <Bars className="start-check-wave" heights={START_CHECK_BARS} />
      <span className="start-check-labels">
        {START_CHECK_LABELS.map((label) => (
          <span key={label}>{label}</span>
        ))}
      </span>
      <span className="start-check-scan" />
    </span>
  );
}

/** The decorative picture at the top of a Start card; hidden from screen readers. */
export function StartActionVisual({ kind }: { kind: StartActionVisualKind }) {
  switch (kind) {
    case "artwork":
      return (
        <span className="start-action-visual start-direction-artworks" aria-hidden="true">
          {START_ARTWORK_DIRECTIONS.map((id) => (
            <span key={id} className="start-direction-artwork">
              <GenreArtwork directionId={id} />
            </span>
          ))}
        </span>
      );
    case "meter":
      return <CheckVisual />;
    case "workflow":
      return (
        <span className="start-action-visual start-workflow-visual" aria-hidden="true">
          <span className="start-workflow-steps">
            {[1, 2, 3].map((number) => (
              <span key={number} className="start-workflow-step">
                {number > 1 ? <span className="start-workflow-connector" /> : null}
                <span className="start-workflow-number">{number}</span>
              </span>
            ))}
          </span>
          <Workflow className="start-workflow-icon" size={34} focusable={false} />
        </span>
      );
    case "ear":
      return (
        <span className="start-action-visual start-ear-visual" aria-hidden="true">
          <span className="start-ear-letter">A</span>
          <Bars className="start-ear-bars" heights={START_EAR_BARS} />
          <Ear className="start-ear-icon" size={42} focusable={false} />
          <span className="start-ear-letter">B</span>
        </span>
      );
    case "ab":
      return (
        <span className="start-action-visual start-compare-visual" aria-hidden="true">
          <span className="start-compare-side" data-side="a">
            <span className="start-compare-letter">A</span>
            <Bars className="start-compare-bars" heights={START_COMPARE_BARS.a} />
          </span>
          <ArrowLeftRight className="start-compare-icon" size={22} focusable={false} />
          <span className="start-compare-side" data-side="b">
            <span className="start-compare-letter">B</span>
            <Bars className="start-compare-bars" heights={START_COMPARE_BARS.b} />
          </span>
        </span>
      );
  }
}
