import { useId, useState } from "react";
import { format_localized_number } from "../i18n/format";
import { translate, type TextKey } from "../i18n/translate";
import type { AppLanguage } from "../types/records";
import { copy_text_to_clipboard } from "./clipboard";
import type { ToolProps } from "./DelayReverbCalculator";
import {
  MAX_A4_HZ,
  MAX_SOUND_SPEED,
  MIN_A4_HZ,
  MIN_SOUND_SPEED,
  NOTE_NAMES,
  frequency_digits,
  neighbouring_octaves,
  note_frequency,
  wavelength_digits,
  wavelength_m,
  type NoteName,
} from "./noteFrequency";
import { UnitText } from "./UnitText";
import { useToolStatus } from "./useToolStatus";
import { UiBareButton } from "../shell/kit";

const OCTAVES = [0, 1, 2, 3, 4, 5, 6, 7, 8];

export function format_frequency_hz(hz: number, language: AppLanguage): string {
  return `${format_localized_number(hz, language, frequency_digits(hz))} Hz`;
}

function number_of(text: string): number {
  return text.trim() === "" ? Number.NaN : Number(text);
}

/** The equal-tempered frequency of a note, its neighbouring octaves and its wavelength. */
export function NoteFrequencyCalculator({ language, onStatusChange }: ToolProps) {
  const [note, setNote] = useState<NoteName>("A");
  const [octave, setOctave] = useState(4);
  const [a4Text, setA4Text] = useState("440");
  const [speedText, setSpeedText] = useState("343");
  const [status, show] = useToolStatus("", onStatusChange);
  const ids = { note: useId(), octave: useId(), a4: useId(), speed: useId() };
  const text = (key: TextKey, values?: Record<string, string>) => translate(language, key, values);

  const a4 = number_of(a4Text);
  const speed = number_of(speedText);
  const frequency = note_frequency(note, octave, a4);
  const wavelength = wavelength_m(frequency, speed);
  const frequencyText = frequency === null ? "--" : format_frequency_hz(frequency, language);

  const copy = async () => {
    if (frequency === null) return;
    try {
      await copy_text_to_clipboard(frequencyText);
      show(text("note.copied", { value: frequencyText }), true, "success");
    } catch {
      show(text("tools.copyFailed"), true, "danger");
    }
  };

  return (
    <section className="tool-pane note-frequency" aria-label={text("note.aria")}>
      <header className="tool-pane-header">
        <div>
          <h2>{text("note.title")}</h2>
          <p>{text("note.subtitle")}</p>
        </div>
      </header>
      <div className="tool-form-grid note-controls note-main-controls">
        <div className="tool-field">
          <label htmlFor={ids.note}>{text("note.note")}</label>
          <select id={ids.note} value={note} onChange={(event) => setNote(event.target.value as NoteName)}>
            {NOTE_NAMES.map((name) => (
              <option key={name} value={name}>
                {name}
              </option>
            ))}
          </select>
        </div>
        <div className="tool-field">
          <label htmlFor={ids.octave}>{text("note.octave")}</label>
          <select id={ids.octave} value={octave} onChange={(event) => setOctave(Number(event.target.value))}>
            {OCTAVES.map((value) => (
              <option key={value} value={value}>
                {value}
              </option>
            ))}
          </select>
        </div>
      </div>
      <div className="note-primary-result tool-result-enter">
        <span className="note-name">
          {note}
          {octave}
        </span>
        <strong className="note-frequency-value">{frequencyText}</strong>
        <p>{text("note.practicalUse")}</p>
        <UiBareButton type="button" className="secondary-button" disabled={frequency === null} onClick={() => void copy()}>
          {text("note.copy")}
        </UiBareButton>
      </div>
      <details className="note-advanced">
        <summary>{text("note.advanced")}</summary>
        <p className="note-advanced-hint">{text("note.advancedHint")}</p>
        <div className="tool-form-grid note-advanced-controls">
          <div className="tool-field">
            <label htmlFor={ids.a4}>
              <UnitText text={text("note.referenceA4")} />
            </label>
            <input
              id={ids.a4}
              type="number"
              min={MIN_A4_HZ}
              max={MAX_A4_HZ}
              step={0.1}
              value={a4Text}
              aria-invalid={frequency === null}
              aria-describedby={frequency === null ? `${ids.a4}-message` : undefined}
              data-invalid={frequency === null}
              onChange={(event) => setA4Text(event.target.value)}
            />
          </div>
          <div className="tool-field">
            <label htmlFor={ids.speed}>{text("note.soundSpeed")}</label>
            <input
              id={ids.speed}
              type="number"
              min={MIN_SOUND_SPEED}
              max={MAX_SOUND_SPEED}
              step={0.1}
              value={speedText}
              aria-invalid={frequency !== null && wavelength === null}
              aria-describedby={frequency !== null && wavelength === null ? `${ids.speed}-message` : undefined}
              data-invalid={frequency !== null && wavelength === null}
              onChange={(event) => setSpeedText(event.target.value)}
            />
          </div>
        </div>
        {frequency === null ? (
          <p id={`${ids.a4}-message`} className="tool-validation" role="alert">
            {text("note.invalidReference", { min: String(MIN_A4_HZ), max: String(MAX_A4_HZ) })}
          </p>
        ) : null}
        {frequency !== null && wavelength === null ? (
          <p id={`${ids.speed}-message`} className="tool-validation" role="alert">
            {text("note.invalidSpeed", { min: String(MIN_SOUND_SPEED), max: String(MAX_SOUND_SPEED) })}
          </p>
        ) : null}
        <p className="note-wavelength-result">
          {wavelength === null
            ? text("note.wavelengthUnavailable")
            : text("note.wavelength", {
                value: format_localized_number(wavelength, language, wavelength_digits(wavelength)),
                speed: format_localized_number(speed, language, 1),
              })}
        </p>
      </details>
      <div className="note-neighbors" role="group" aria-label={text("note.neighborsAria")}>
        <span className="note-neighbors-label">{text("note.neighbors")}</span>
        {neighbouring_octaves(note, octave, a4).map((entry) => (
          <div className="note-neighbor" key={entry.octave}>
            <span>
              {entry.note}
              {entry.octave}
            </span>
            <strong>{format_frequency_hz(entry.frequencyHz, language)}</strong>
          </div>
        ))}
      </div>
      <p className="tool-feedback" role="status">
        {status === "" ? text("note.ready") : status}
      </p>
    </section>
  );
}
