import { useRef, useState } from "react";
import { format_marker_value, format_problem_map_clock, is_present } from "../i18n/format";
import { translate } from "../i18n/translate";
import { useCssVariable } from "../shell/kit";
import type { AppLanguage, AudioAnalysisResult, AudioIssueMarker, AudioOverviewPoint } from "../types/records";
import {
  has_warning_marker,
  issue_marker_delay_ms,
  issue_marker_lane_percent,
  issue_marker_left_percent,
  overview_bar_delay_ms,
  overview_bar_percent,
} from "./problemMap";
import { text_of } from "./text";

const severity_text = (language: AppLanguage, marker: AudioIssueMarker) =>
  text_of(language, `problemMap.severity.${marker.severity === "warning" ? "warning" : "info"}`);

function WaveformBar({ point, index }: { point: AudioOverviewPoint; index: number }) {
  const barRef = useRef<HTMLSpanElement>(null);
  const peak = overview_bar_percent(point.peakDbfs);
  const rms = Math.min(peak, overview_bar_percent(point.rmsDbfs));
  useCssVariable(barRef, "--bar-delay", `${overview_bar_delay_ms(index)}ms`);
  useCssVariable(barRef, "--bar-peak", `${peak}%`);
  useCssVariable(barRef, "--bar-rms", `${rms}%`);
  return (
    <span className="problem-map-waveform-bar" ref={barRef}>
      <span className="problem-map-waveform-peak">
        <span className="problem-map-waveform-rms" />
      </span>
    </span>
  );
}

interface MarkerButtonProps {
  marker: AudioIssueMarker;
  index: number;
  durationSeconds: number;
  selected: boolean;
  language: AppLanguage;
  onSelect: (index: number) => void;
}

function MarkerButton({ marker, index, durationSeconds, selected, language, onSelect }: MarkerButtonProps) {
  const ref = useRef<HTMLButtonElement>(null);
  useCssVariable(ref, "--marker-left", `${issue_marker_left_percent(marker.startSeconds, durationSeconds)}%`);
  useCssVariable(ref, "--marker-top", `${issue_marker_lane_percent(marker.kind)}%`);
  useCssVariable(ref, "--marker-delay", `${issue_marker_delay_ms(index)}ms`);
  const label = translate(language, "problemMap.markerAria", {
    title: text_of(language, `problemMap.${marker.kind}.title`),
    time: format_problem_map_clock(marker.startSeconds),
    severity: severity_text(language, marker),
  });
  return (
    <button
      type="button"
      ref={ref}
      className="problem-map-marker"
      data-severity={marker.severity}
      data-selected={selected ? "true" : "false"}
      aria-pressed={selected}
      aria-label={label}
      onClick={() => onSelect(index)}
    />
  );
}

export interface ProblemMapDetailProps {
  marker: AudioIssueMarker;
  language: AppLanguage;
}

/** What was measured at a marker, against which threshold, and what to do. */
export function ProblemMapDetail({ marker, language }: ProblemMapDetailProps) {
  const showValue = is_present(marker.value);
  const showThreshold = showValue && is_present(marker.threshold);
  return (
    <div className="problem-map-detail" data-severity={marker.severity} aria-live="polite">
      <div className="problem-map-detail-heading">
        <span>{severity_text(language, marker)}</span>
        <strong>{text_of(language, `problemMap.${marker.kind}.title`)}</strong>
        <span>{format_problem_map_clock(marker.startSeconds)}</span>
      </div>
      <p>{text_of(language, `problemMap.${marker.kind}.description`)}</p>
      <div className="problem-map-detail-action">
        {showValue ? (
          <p>
            {translate(language, "problemMap.measured")}: <strong>{format_marker_value(marker.kind, marker.value)}</strong>
            {showThreshold ? (
              <>
                {" · "}
                {translate(language, "problemMap.threshold")}:{" "}
                <strong>{format_marker_value(marker.kind, marker.threshold)}</strong>
              </>
            ) : null}
          </p>
        ) : null}
        <p>{text_of(language, `problemMap.${marker.kind}.action`)}</p>
      </div>
    </div>
  );
}

export interface ProblemMapViewProps {
  result: AudioAnalysisResult;
  language: AppLanguage;
}

/** The level overview with the issue markers in four lanes; nothing without an overview. */
export function ProblemMapView({ result, language }: ProblemMapViewProps) {
  const overview = result.overview ?? [];
  const markers = result.issueMarkers ?? [];
  const [selection, setSelection] = useState({ result, index: 0 });
  // A new result selects its first marker again.
  const selectedIndex = selection.result === result ? selection.index : 0;
  if (overview.length === 0) {
    return null;
  }
  const selected = markers[selectedIndex] ?? markers[0];
  return (
    <section className="problem-map" data-has-warnings={has_warning_marker(markers) ? "true" : "false"}>
      <div className="problem-map-heading">
        <div>
          <span className="problem-map-eyebrow">{translate(language, "problemMap.eyebrow")}</span>
          <h4>{translate(language, "problemMap.title")}</h4>
          <p>{translate(language, "problemMap.hint")}</p>
        </div>
        <div
          className="problem-map-summary"
          role="group"
          aria-label={translate(language, "problemMap.summary", { count: markers.length })}
        >
          <strong>{markers.length}</strong>
          <span>{translate(language, "problemMap.markers")}</span>
        </div>
      </div>
      <div className="problem-map-timeline" role="group" aria-label={translate(language, "problemMap.timelineAria")}>
        <div className="problem-map-waveform" aria-hidden="true">
          {overview.map((point, index) => (
            <WaveformBar point={point} index={index} key={index} />
          ))}
        </div>
        <div className="problem-map-marker-layer" role="group" aria-label={translate(language, "problemMap.markersAria")}>
          {markers.map((marker, index) => (
            <MarkerButton
              key={`${marker.kind}-${marker.startSeconds}-${index}`}
              marker={marker}
              index={index}
              durationSeconds={result.durationSeconds}
              selected={index === selectedIndex}
              language={language}
              onSelect={(chosen) => setSelection({ result, index: chosen })}
            />
          ))}
        </div>
        <div className="problem-map-time-axis" aria-hidden="true">
          <span>0:00</span>
          <span>{format_problem_map_clock(result.durationSeconds)}</span>
        </div>
      </div>
      {selected ? (
        <ProblemMapDetail marker={selected} language={language} />
      ) : (
        <div className="problem-map-clear" role="status">
          <strong>{translate(language, "problemMap.clear")}</strong>
          <span>{translate(language, "problemMap.clearHint")}</span>
        </div>
      )}
      <p className="problem-map-scope">{translate(language, "problemMap.scoreNote")}</p>
    </section>
  );
}
