// The Spectrum view: runs the spectrum job on the two loaded files, follows its progress, can cancel it,
// and draws both level-matched curves with the five band verdicts. Every answer of an outdated run is
// dropped through the run counter.

import { useEffect, useMemo, useRef, useState } from "react";
import { FollowedProgressRow, create_progress_feed, useProgressStarted } from "../check";
import { cancel_audio_analysis, compare_audio_spectrum } from "../api/audio";
import { is_cancellation_error, is_desktop_shell, listen_spectrum_progress, map_error_message } from "../api/host";
import { fixed_decimal, format_frequency_tick, format_level_correction, format_localized_number } from "../i18n/format";
import { translate, type TextKey } from "../i18n/translate";
import { UiButton, useCssVariable } from "../shell/kit";
import { ToolMessage } from "../shell/ToolMessage";
import { rejection_kind, status_line, type StatusLineKind } from "../shell/statusLine";
import { useHostEvent } from "../shell/useHostEvent";
import type { AppLanguage, SpectrumBandDifference, SpectrumComparison } from "../types/records";
import {
  FREQUENCY_TICKS,
  SpectrumChartGeometry as G,
  band_bar_percent,
  band_side,
  frequency_to_x,
  grid_levels,
  level_to_y,
  spectrum_path,
  spectrum_scale,
} from "./spectrumChart";

export interface SpectrumComparisonViewProps {
  aPath: string | null;
  bPath: string | null;
  aLabel: string;
  bLabel: string;
  language: AppLanguage;
  onStatusChange: (message: string) => void;
}

export function SpectrumComparisonView({ aPath, bPath, aLabel, bLabel, language, onStatusChange }: SpectrumComparisonViewProps) {
  const [result, setResult] = useState<SpectrumComparison | null>(null);
  // The bar follows the job through a feed: its events render the bar alone, once a frame at most.
  const [progress] = useState(() => create_progress_feed(0));
  const hasProgress = useProgressStarted(progress);
  const [running, setRunning] = useState(false);
  const [message, setMessage] = useState(() => status_line("idle", translate(language, "spectrum.ready")));
  const jobId = useRef<string | null>(null);
  const runCounter = useRef(0);
  const desktop = is_desktop_shell();

  useHostEvent(
    listen_spectrum_progress,
    (payload) => {
      if (payload.jobId === jobId.current) progress.set(payload.progress);
    },
    {
      enabled: desktop,
      onUnavailable: () => setMessage(status_line("refusal", translate(language, "spectrum.progressUnavailable"))),
    },
  );

  // A change of either file or of the language discards the chart and stops a running job.
  useEffect(() => {
    runCounter.current += 1;
    setResult(null);
    progress.set(0);
    setMessage(status_line("idle", translate(language, "spectrum.ready")));
    if (jobId.current !== null) {
      void cancel_audio_analysis(jobId.current).catch(() => undefined);
      jobId.current = null;
    }
    setRunning(false);
  }, [aPath, bPath, language, progress]);

  useEffect(
    () => () => {
      runCounter.current += 1;
    },
    [],
  );

  const report = (kind: StatusLineKind, text: string) => {
    setMessage(status_line(kind, text));
    onStatusChange(text);
  };

  const run = async () => {
    if (!aPath || !bPath || running) return;
    const id = `spectrum-${Date.now()}`;
    runCounter.current += 1;
    const thisRun = runCounter.current;
    jobId.current = id;
    setResult(null);
    progress.set(0);
    setRunning(true);
    report("progress", translate(language, "spectrum.started"));
    try {
      const answer = await compare_audio_spectrum(id, aPath, bPath);
      if (runCounter.current !== thisRun) return;
      setResult(answer);
      progress.set(1);
      report("done", translate(language, "spectrum.complete"));
    } catch (error) {
      if (runCounter.current !== thisRun) return;
      setMessage(status_line(rejection_kind(error), map_error_message(language, error)));
      onStatusChange(translate(language, is_cancellation_error(error) ? "spectrum.cancelled" : "spectrum.failed"));
    } finally {
      if (runCounter.current === thisRun) {
        jobId.current = null;
        setRunning(false);
      }
    }
  };

  const cancel = async () => {
    const id = jobId.current;
    if (id === null) return;
    await cancel_audio_analysis(id).catch(() => undefined);
    report("progress", translate(language, "spectrum.cancelling"));
  };

  const missing = !aPath || !bPath;
  return (
    <section className="spectrum-comparison" aria-labelledby="spectrum-comparison-title">
      <div className="spectrum-heading">
        <div>
          <h3 id="spectrum-comparison-title">{translate(language, "spectrum.title")}</h3>
          <p>{translate(language, "spectrum.subtitle")}</p>
        </div>
        <div className="spectrum-actions">
          <UiButton variant="primary" className="primary-button spectrum-analyze-button" disabled={missing || running || !desktop} onClick={() => void run()}>
            {running ? <span className="spectrum-spinner" aria-hidden="true" /> : null}
            {translate(language, running ? "spectrum.analyzing" : "spectrum.analyze")}
          </UiButton>
          {running ? (
            <UiButton variant="secondary" className="secondary-button" onClick={() => void cancel()}>
              {translate(language, "spectrum.cancel")}
            </UiButton>
          ) : null}
        </div>
      </div>
      {missing ? (
        <div className="spectrum-empty">
          <strong>{translate(language, "spectrum.emptyTitle")}</strong>
          <p>{translate(language, "spectrum.emptyHint")}</p>
        </div>
      ) : null}
      {running || hasProgress ? (
        <FollowedProgressRow className="progress-row spectrum-progress" label={translate(language, "spectrum.progressAria")} feed={progress} />
      ) : null}
      {result ? <SpectrumChart result={result} aLabel={aLabel} bLabel={bLabel} language={language} /> : null}
      <ToolMessage className="spectrum-message" line={message} />
    </section>
  );
}

interface SpectrumChartProps {
  result: SpectrumComparison;
  aLabel: string;
  bLabel: string;
  language: AppLanguage;
}

export function SpectrumChart({ result, aLabel, bLabel, language }: SpectrumChartProps) {
  const drawing = useMemo(() => {
    const scale = spectrum_scale(result.a, result.b);
    return { scale, a: spectrum_path(result.a, scale), b: spectrum_path(result.b, scale) };
  }, [result]);
  const plotTop = G.paddingTop;
  const plotBottom = G.height - G.paddingBottom;
  const seconds = (value: number) => format_localized_number(value, language, 1);
  return (
    <div className="spectrum-result">
      <div className="spectrum-legend" role="group" aria-label={translate(language, "spectrum.legendAria")}>
        <span data-series="a">A: {aLabel}</span>
        <span data-series="b">B: {bLabel}</span>
        <strong>{translate(language, "spectrum.levelMatched")}</strong>
      </div>
      <div className="spectrum-chart-frame">
        <svg className="spectrum-chart" viewBox={`0 0 ${G.width} ${G.height}`} role="img" aria-label={translate(language, "spectrum.chartAria")}>
          {grid_levels(drawing.scale).map((level) => {
            const y = level_to_y(level, drawing.scale);
            return (
              <g key={`level-${level}`} className="spectrum-grid-line">
                <line x1={G.paddingLeft} x2={G.width - G.paddingRight} y1={y} y2={y} />
                <text x={40} y={y + 4} textAnchor="end">
                  {Math.round(level)}
                </text>
              </g>
            );
          })}
          {FREQUENCY_TICKS.map((hz) => {
            const x = frequency_to_x(hz);
            return (
              <g key={`tick-${hz}`} className="spectrum-frequency-tick">
                <line x1={x} x2={x} y1={plotTop} y2={plotBottom} />
                <text x={x} y={282} textAnchor="middle">
                  {format_frequency_tick(hz)}
                </text>
              </g>
            );
          })}
          <path className="spectrum-line spectrum-line-a" d={drawing.a} pathLength={1} />
          <path className="spectrum-line spectrum-line-b" d={drawing.b} pathLength={1} />
        </svg>
      </div>
      <dl className="spectrum-summary">
        <div>
          <dt>{translate(language, "spectrum.levelCorrection")}</dt>
          <dd>{translate(language, "spectrum.levelCorrectionValue", { value: format_level_correction(result.aToBLevelMatchDb) })}</dd>
        </div>
        <div>
          <dt>{translate(language, "spectrum.analyzed")}</dt>
          <dd>
            {translate(language, "spectrum.analyzedValue", {
              aSeconds: seconds(result.a.analyzedSeconds),
              bSeconds: seconds(result.b.analyzedSeconds),
            })}
          </dd>
        </div>
      </dl>
      <div className="spectrum-bands">
        <div className="spectrum-bands-heading">
          <strong>{translate(language, "spectrum.bandsTitle")}</strong>
          <p>{translate(language, "spectrum.bandsHint")}</p>
        </div>
        <ul className="spectrum-band-list">
          {result.bandDifferences.map((band) => (
            <SpectrumBandRow key={band.id} band={band} aLabel={aLabel} bLabel={bLabel} language={language} />
          ))}
        </ul>
      </div>
    </div>
  );
}

function band_verdict(band: SpectrumBandDifference, aLabel: string, bLabel: string, language: AppLanguage): string {
  const side = band_side(band);
  if (side === "unavailable") return translate(language, "spectrum.unavailable");
  if (side === "similar") return translate(language, "spectrum.similarEnergy");
  return translate(language, "spectrum.moreEnergy", {
    label: side === "a" ? aLabel : bLabel,
    difference: fixed_decimal(Math.abs(band.differenceDb as number), 1),
  });
}

export function SpectrumBandRow({ band, aLabel, bLabel, language }: { band: SpectrumBandDifference; aLabel: string; bLabel: string; language: AppLanguage }) {
  const barRef = useRef<HTMLSpanElement>(null);
  useCssVariable(barRef, "--band-bar-width", `${band_bar_percent(band)}%`);
  return (
    <li className="spectrum-band-row" data-side={band_side(band)}>
      <span className="spectrum-band-name">{translate(language, `spectrum.band.${band.id}` as TextKey)}</span>
      <span className="spectrum-band-verdict">{band_verdict(band, aLabel, bLabel, language)}</span>
      <span className="spectrum-difference" aria-hidden="true">
        <span>A</span>
        <span className="spectrum-difference-track">
          <span ref={barRef} className="spectrum-difference-bar" />
        </span>
        <span>B</span>
      </span>
    </li>
  );
}
