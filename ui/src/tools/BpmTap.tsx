import { useCallback, useEffect, useRef, useState } from "react";
import { translate } from "../i18n/translate";
import type { StatusReporter } from "../shell/screenProps";
import type { AppLanguage } from "../types/records";
import { UnitText } from "./UnitText";
import { initial_tap_tempo_state, tap_tempo_status_text, tap_tempo_step, type TapTempoState } from "./tapTempo";

export interface BpmTapProps {
  language: AppLanguage;
  isKeyboardEnabled: boolean;
  onStatusChange: StatusReporter;
}

const DASH = "--";

function is_typing_target(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement || target.isContentEditable;
}

/** Finds a tempo from taps on the pad, Space or Enter. */
export function BpmTap({ language, isKeyboardEnabled, onStatusChange }: BpmTapProps) {
  const [state, setState] = useState<TapTempoState>(initial_tap_tempo_state);
  const tap = useCallback(() => setState((current) => tap_tempo_step(current, performance.now())), []);
  const reset = useCallback(() => setState(initial_tap_tempo_state), []);
  const status = tap_tempo_status_text(language, state);

  const reporter = useRef(onStatusChange);
  reporter.current = onStatusChange;
  useEffect(() => {
    reporter.current(status, "info");
  }, [status]);

  useEffect(() => {
    if (!isKeyboardEnabled) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.repeat || is_typing_target(event.target)) return;
      if (event.key === "Escape") {
        event.preventDefault();
        reset();
        return;
      }
      if (event.code !== "Space" && event.code !== "Enter") return;
      // A focused button acts by its own activation (the pad taps, the reset button resets).
      if (event.target instanceof HTMLButtonElement) return;
      event.preventDefault();
      tap();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [isKeyboardEnabled, tap, reset]);

  const text = (key: Parameters<typeof translate>[1]) => translate(language, key);
  return (
    <section className="bpm-tap" aria-label={text("bpm.aria")}>
      <div className="bpm-meter" aria-live="polite">
        <span>{text("bpm.current")}</span>
        <strong className="bpm-value">{state.bpm === null ? DASH : state.bpm.toFixed(1)}</strong>
      </div>
      <div className="bpm-controls">
        <button type="button" className="tap-pad" onClick={tap}>
          <strong>{text("bpm.tap")}</strong>
          <span>Space / Enter</span>
        </button>
        <button type="button" className="secondary-button reset-button" onClick={reset}>
          {text("bpm.reset")} · Esc
        </button>
      </div>
      <dl className="bpm-stats" aria-label={text("bpm.statsAria")}>
        <div>
          <dt>{text("bpm.rounded")}</dt>
          <dd>{state.roundedBpm ?? DASH}</dd>
        </div>
        <div>
          <dt>{text("bpm.taps")}</dt>
          <dd>{state.tapCount}</dd>
        </div>
        <div>
          <dt>{text("bpm.intervals")}</dt>
          <dd>{state.intervalCount}</dd>
        </div>
        <div>
          <dt>
            <UnitText text={text("bpm.averageMs")} />
          </dt>
          <dd>{state.averageIntervalMs === null ? DASH : Math.round(state.averageIntervalMs)}</dd>
        </div>
      </dl>
      <p className="bpm-feedback" role="status">
        {status}
      </p>
    </section>
  );
}
