import { useId, useState } from "react";
import { format_localized_number } from "../i18n/format";
import { translate, type TextKey } from "../i18n/translate";
import type { StatusReporter } from "../shell/screenProps";
import type { AppLanguage } from "../types/records";
import { copy_text_to_clipboard } from "./clipboard";
import { DELAY_VARIANTS, MAX_TEMPO, MIN_TEMPO, delay_time_table, parse_tempo_text, reverb_starting_points } from "./timing";
import { useToolStatus } from "./useToolStatus";

export interface ToolProps {
  language: AppLanguage;
  onStatusChange: StatusReporter;
}

type TimingMode = "delay" | "reverb";

/** A millisecond value as shown and copied: at most one fraction digit, then "ms". */
export function format_timing_ms(value: number, language: AppLanguage): string {
  return `${format_localized_number(value, language, 1)} ms`;
}

/** Tempo-synced delay times and reverb starting points; each value copies itself. */
export function DelayReverbCalculator({ language, onStatusChange }: ToolProps) {
  const [tempoText, setTempoText] = useState("120");
  const [mode, setMode] = useState<TimingMode>("delay");
  const [status, show] = useToolStatus("", onStatusChange);
  const fieldId = useId();
  const bpm = parse_tempo_text(tempoText);
  const text = (key: TextKey, values?: Record<string, string>) => translate(language, key, values);

  const copy = async (value: string) => {
    try {
      await copy_text_to_clipboard(value);
      show(text("delay.copied", { value }), true, "success");
    } catch {
      show(text("tools.copyFailed"), true, "danger");
    }
  };

  const valueButton = (ms: number) => {
    const value = format_timing_ms(ms, language);
    return (
      <button
        type="button"
        className="delay-value-button"
        aria-label={text("delay.copyAria", { value: format_localized_number(ms, language, 1) })}
        onClick={() => void copy(value)}
      >
        {value}
      </button>
    );
  };

  const variantKey: Record<string, TextKey> = { straight: "delay.straight", dotted: "delay.dotted", triplet: "delay.triplet" };
  const sizeKey: Record<string, TextKey> = { short: "reverb.short", medium: "reverb.medium", long: "reverb.long" };
  const reverb = bpm === null ? [] : reverb_starting_points(bpm);

  return (
    <section className="tool-pane delay-calculator" aria-label={text("delay.aria")}>
      <header className="tool-pane-header">
        <div>
          <h2>{text("delay.title")}</h2>
          <p>{text("delay.subtitle")}</p>
        </div>
        <div className="tool-inline-field">
          <label htmlFor={fieldId}>{text("delay.bpm")}</label>
          <input
            id={fieldId}
            type="number"
            min={MIN_TEMPO}
            max={MAX_TEMPO}
            step={0.1}
            value={tempoText}
            aria-invalid={bpm === null}
            aria-describedby={bpm === null ? `${fieldId}-message` : undefined}
            data-invalid={bpm === null}
            onChange={(event) => setTempoText(event.target.value)}
          />
        </div>
      </header>
      <div className="timing-mode-switch" role="group" aria-label={text("delay.modeAria")}>
        {(["delay", "reverb"] as const).map((item) => (
          <button
            key={item}
            type="button"
            aria-pressed={mode === item}
            data-active={mode === item}
            onClick={() => setMode(item)}
          >
            {text(item === "delay" ? "delay.mode.delay" : "delay.mode.reverb")}
          </button>
        ))}
      </div>
      {bpm === null ? (
        <p id={`${fieldId}-message`} className="tool-validation" role="alert">
          {text("delay.invalid", { min: String(MIN_TEMPO), max: String(MAX_TEMPO) })}
        </p>
      ) : (
        <div className="timing-mode-content tool-result-enter" key={mode}>
          {mode === "delay" ? (
            <div className="delay-table" role="table" aria-label={text("delay.tableAria")}>
              <div className="delay-table-row delay-table-heading" role="row">
                <span role="columnheader">{text("delay.division")}</span>
                {DELAY_VARIANTS.map(({ variant }) => (
                  <span role="columnheader" key={variant}>
                    {text(variantKey[variant] as TextKey)}
                  </span>
                ))}
              </div>
              {delay_time_table(bpm).map((row) => (
                <div className="delay-table-row" role="row" key={row.division}>
                  <span role="rowheader">{row.division}</span>
                  {DELAY_VARIANTS.map(({ variant }) => (
                    <span role="cell" key={variant}>
                      {valueButton(row.valuesMs[variant])}
                    </span>
                  ))}
                </div>
              ))}
            </div>
          ) : (
            <>
              <div className="delay-table reverb-table" role="table" aria-label={text("reverb.tableAria")}>
                <div className="delay-table-row delay-table-heading" role="row">
                  <span role="columnheader">{text("reverb.parameter")}</span>
                  {reverb.map((point) => (
                    <span role="columnheader" key={point.size}>
                      {text(sizeKey[point.size] as TextKey)}
                    </span>
                  ))}
                </div>
                <div className="delay-table-row" role="row">
                  <span role="rowheader">{text("reverb.preDelay")}</span>
                  {reverb.map((point) => (
                    <span role="cell" key={point.size}>
                      {valueButton(point.preDelayMs)}
                    </span>
                  ))}
                </div>
                <div className="delay-table-row" role="row">
                  <span role="rowheader">{text("reverb.decay")}</span>
                  {reverb.map((point) => (
                    <span role="cell" key={point.size}>
                      {valueButton(point.decayMs)}
                    </span>
                  ))}
                </div>
              </div>
              <p className="reverb-guidance">{text("reverb.guidance")}</p>
            </>
          )}
        </div>
      )}
      <p className="tool-feedback" role="status">
        {status === "" ? text("delay.ready") : status}
      </p>
    </section>
  );
}
