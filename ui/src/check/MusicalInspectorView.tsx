import { useRef } from "react";
import { fixed_decimal, format_bpm, format_british_number, format_drift_ms, format_problem_map_clock } from "../i18n/format";
import { translate } from "../i18n/translate";
import { useCssVariable } from "../shell/kit";
import type {
  AppLanguage,
  AudioAnalysisResult,
  EnergyProfile,
  KeyCandidate,
  LoopInspectionResult,
  TransientProfile,
} from "../types/records";
import {
  has_analysis_window,
  key_label,
  loop_action_key,
  motion_columns,
  musical_confidence_level,
  type MotionColumn,
} from "./musical";
import { text_of } from "./text";

const label_of_key = (key: KeyCandidate, language: AppLanguage) =>
  key_label(key, (mode) => text_of(language, `musical.mode.${mode}`));

export function MusicalConfidence({ confidence, language }: { confidence: number; language: AppLanguage }) {
  const level = musical_confidence_level(confidence);
  return (
    <span
      className="musical-confidence"
      data-level={level}
      title={translate(language, "musical.confidenceExact", { value: Math.round(confidence * 100) })}
    >
      {text_of(language, `musical.confidence.${level}`)}
    </span>
  );
}

export function MusicalUnavailable({ title, hint }: { title: string; hint: string }) {
  return (
    <div className="musical-unavailable">
      <strong>{title}</strong>
      <span>{hint}</span>
    </div>
  );
}

export function MusicalLoopResult({ loop, language }: { loop: LoopInspectionResult; language: AppLanguage }) {
  const showMetrics = loop.nearestBeats !== null && loop.timingDriftMs !== null;
  return (
    <div className="musical-result" data-kind="loop" data-status={loop.status}>
      <span className="musical-result-label">{translate(language, "musical.loop")}</span>
      <div className="musical-loop-status">
        <strong>{text_of(language, `musical.loopStatus.${loop.status}`)}</strong>
        <span className="musical-loop-lamp" aria-hidden="true" />
      </div>
      {showMetrics ? (
        <div className="musical-loop-metrics">
          <span>
            {translate(language, "musical.beats")}: <strong>{loop.nearestBeats}</strong>
          </span>
          {loop.nearestBars !== null ? (
            <span>
              {translate(language, "musical.bars")}: <strong>{loop.nearestBars}</strong>
            </span>
          ) : null}
          <span>
            {translate(language, "musical.drift")}: <strong>{format_drift_ms(loop.timingDriftMs)}</strong>
          </span>
        </div>
      ) : null}
      <p className="musical-loop-action">{translate(language, loop_action_key(loop))}</p>
      {loop.status !== "notApplicable" ? (
        <details className="musical-alternatives musical-loop-details">
          <summary>{translate(language, "musical.loopDetails")}</summary>
          <p>
            {translate(language, "musical.boundaryValue", {
              value: fixed_decimal(loop.boundaryDiscontinuity, 3),
              threshold: fixed_decimal(loop.boundaryThreshold, 3),
            })}
          </p>
        </details>
      ) : null}
    </div>
  );
}

function MotionColumnView({ column, language }: { column: MotionColumn; language: AppLanguage }) {
  const energyRef = useRef<HTMLSpanElement>(null);
  const attackRef = useRef<HTMLSpanElement>(null);
  useCssVariable(energyRef, "--motion-energy", `${column.energyHeightPercent}%`);
  useCssVariable(attackRef, "--motion-attack", `${column.attackHeightPercent}%`);
  const text = translate(language, "musical.motionSegment", {
    start: format_problem_map_clock(column.startSeconds),
    end: format_problem_map_clock(column.endSeconds),
    energy: column.energyPercent,
    events: column.eventCount,
  });
  return (
    <span className="musical-motion-column" title={text}>
      <span className="musical-motion-energy" ref={energyRef} />
      <span
        className="musical-motion-transient"
        ref={attackRef}
        data-visible={column.attackPercent > 0 ? "true" : "false"}
      />
      <span className="visually-hidden">{text}</span>
    </span>
  );
}

export interface MusicalMotionProfileProps {
  energy: EnergyProfile | null;
  transients: TransientProfile | null;
  language: AppLanguage;
}

export function MusicalMotionProfile({ energy, transients, language }: MusicalMotionProfileProps) {
  const columns = motion_columns(energy, transients);
  const peak = energy ? energy.segments[energy.peakSegmentIndex] : undefined;
  return (
    <div className="musical-motion">
      <div className="musical-motion-heading">
        <div>
          <h5>{translate(language, "musical.motionTitle")}</h5>
          <p>{translate(language, "musical.motionHint")}</p>
        </div>
        <div className="musical-motion-metrics">
          {energy ? (
            <span>
              {translate(language, "musical.energySpan")}:{" "}
              <strong>{format_british_number(energy.dynamicRangeDb, language, 1)} dB</strong>
            </span>
          ) : null}
          {transients ? (
            <span>
              {translate(language, "musical.attackRate")}:{" "}
              <strong>
                {translate(language, "musical.attackRateValue", {
                  value: format_british_number(transients.eventsPerSecond, language, 1),
                })}
              </strong>
            </span>
          ) : null}
          {peak ? (
            <span>
              {translate(language, "musical.peakMoment")}: <strong>{format_problem_map_clock(peak.startSeconds)}</strong>
            </span>
          ) : null}
        </div>
      </div>
      <div className="musical-motion-chart" role="img" aria-label={translate(language, "musical.motionAria")}>
        {columns.map((column) => (
          <MotionColumnView column={column} language={language} key={column.index} />
        ))}
      </div>
    </div>
  );
}

export interface MusicalInspectorViewProps {
  result: AudioAnalysisResult;
  language: AppLanguage;
}

/** Tempo, key, loop and movement estimates; nothing without a musical analysis. */
export function MusicalInspectorView({ result, language }: MusicalInspectorViewProps) {
  const musical = result.musicalAnalysis;
  if (!musical) {
    return null;
  }
  const { bpm, key } = musical;
  return (
    <section className="musical-inspector" aria-label={translate(language, "musical.aria")}>
      <div className="musical-inspector-heading">
        <span className="musical-inspector-eyebrow">{translate(language, "musical.eyebrow")}</span>
        <h4>{translate(language, "musical.title")}</h4>
        <p>{translate(language, "musical.hint")}</p>
        {has_analysis_window(musical.analyzedSeconds, result.durationSeconds) ? (
          <small>
            {translate(language, "musical.window", { duration: format_problem_map_clock(musical.analyzedSeconds) })}
          </small>
        ) : null}
      </div>
      <div className="musical-inspector-grid">
        <div className="musical-result" data-kind="tempo">
          <span className="musical-result-label">{translate(language, "musical.tempo")}</span>
          {bpm ? (
            <>
              <div className="musical-result-value">
                <strong>{format_bpm(bpm.value)}</strong>
                <span>BPM</span>
              </div>
              <MusicalConfidence confidence={bpm.confidence} language={language} />
              {bpm.alternatives.length > 0 ? (
                <p className="musical-tempo-alternatives">
                  {translate(language, "musical.otherTempo")}: {bpm.alternatives.map(format_bpm).join(" / ")} BPM
                </p>
              ) : null}
            </>
          ) : (
            <MusicalUnavailable
              title={translate(language, "musical.tempoUnavailable")}
              hint={translate(language, "musical.tempoUnavailableHint")}
            />
          )}
        </div>
        <div className="musical-result" data-kind="key">
          <span className="musical-result-label">{translate(language, "musical.key")}</span>
          {key ? (
            <>
              <div className="musical-result-value musical-key-value">
                <strong>{label_of_key(key, language)}</strong>
              </div>
              <MusicalConfidence confidence={key.confidence} language={language} />
              {key.alternative ? (
                <p className="musical-result-secondary">
                  {translate(language, "musical.keyAlternative")}: {label_of_key(key.alternative, language)}
                </p>
              ) : null}
            </>
          ) : (
            <MusicalUnavailable
              title={translate(language, "musical.keyUnavailable")}
              hint={translate(language, "musical.keyUnavailableHint")}
            />
          )}
        </div>
        <MusicalLoopResult loop={musical.loopInspector} language={language} />
      </div>
      {musical.energyProfile || musical.transientProfile ? (
        <MusicalMotionProfile energy={musical.energyProfile} transients={musical.transientProfile} language={language} />
      ) : null}
      <p className="musical-inspector-scope">{translate(language, "musical.scope")}</p>
    </section>
  );
}
