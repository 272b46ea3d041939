// The slot-level controls of the Compare screen: the setup pickers, the pair header, the slot cards, the
// loudness-match switch and the slot volumes.

import type { Ref } from "react";
import { FolderOpen, Volume2 } from "lucide-react";
import { MetricTile, path_basename } from "../check";
import { format_match_gain, format_player_clock, fixed_decimal } from "../i18n/format";
import { translate, type TextKey } from "../i18n/translate";
import { UiButton, UiCheckbox, UiName } from "../shell/kit";
import type { CompareMode } from "../shell/screenProps";
import type { AppLanguage, PlaybackSlotId, PlaybackSlotState, PlaybackState } from "../types/records";

export function slot_status_text(language: AppLanguage, status: PlaybackSlotState["status"]): string {
  return translate(language, `reference.status.${status}` as TextKey);
}

/** The line that says a slot holds a file it cannot play: the slot's name and its status. */
export function slot_result_text(language: AppLanguage, slotLabel: string, status: PlaybackSlotState["status"]): string {
  return translate(language, "reference.slotStatusResult", { slot: slotLabel, status: slot_status_text(language, status).toLocaleLowerCase() });
}

function empty_text_key(slot: PlaybackSlotId, mode: CompareMode): TextKey {
  if (mode === "masters") return slot === "a" ? "reference.masterAEmpty" : "reference.masterBEmpty";
  return slot === "a" ? "reference.trackEmpty" : "reference.referenceEmpty";
}

function choose_text_key(slot: PlaybackSlotId, mode: CompareMode): TextKey {
  if (mode === "masters") return slot === "a" ? "reference.chooseMasterA" : "reference.chooseMasterB";
  return slot === "a" ? "reference.chooseTrack" : "reference.chooseReference";
}

function SlotError({ message }: { message: string | null }) {
  return message ? (
    <p className="slot-error" role="status">
      {message}
    </p>
  ) : null;
}

export interface SlotFilePickerProps {
  slot: PlaybackSlotId;
  state: PlaybackSlotState;
  label: string;
  mode: CompareMode;
  language: AppLanguage;
  isNext: boolean;
  dragActive: boolean;
  busy: boolean;
  errorText: string | null;
  cardRef: Ref<HTMLElement>;
  onChoose: () => void;
}

export function SlotFilePicker({
  slot,
  state,
  label,
  mode,
  language,
  isNext,
  dragActive,
  busy,
  errorText,
  cardRef,
  onChoose,
}: SlotFilePickerProps) {
  const hasPath = state.loadedPath !== null;
  const hint = dragActive ? "reference.dropHere" : hasPath ? "reference.fileReady" : "reference.dropOrChoose";
  return (
    <section
      ref={cardRef}
      className="reference-file-picker"
      data-slot={slot}
      data-active={dragActive}
      data-ready={state.status === "ready"}
      data-next={isNext}
      aria-label={label}
    >
      <p className="reference-file-step">
        <strong>{slot.toUpperCase()}</strong>
        {isNext ? <span>{translate(language, "reference.nextStep")}</span> : null}
      </p>
      <h3>{label}</h3>
      <p className="reference-file-name" title={state.loadedPath ?? undefined}>
        {state.loadedPath ? <UiName>{path_basename(state.loadedPath)}</UiName> : translate(language, empty_text_key(slot, mode))}
      </p>
      <p className="reference-file-hint">{translate(language, hint)}</p>
      <UiButton variant={isNext && !hasPath ? "primary" : "secondary"} disabled={busy} onClick={onChoose}>
        <FolderOpen size={16} aria-hidden="true" focusable={false} />
        {translate(language, hasPath ? "reference.replaceFile" : choose_text_key(slot, mode))}
      </UiButton>
      <SlotError message={errorText} />
    </section>
  );
}

export interface ComparePairHeaderProps {
  state: PlaybackState;
  labels: { a: string; b: string };
  language: AppLanguage;
  busy: boolean;
  onChangeFiles: () => void;
}

export function ComparePairHeader({ state, labels, language, busy, onChangeFiles }: ComparePairHeaderProps) {
  const name = (slot: PlaybackSlotId) => {
    const path = state.slots[slot].loadedPath;
    return (
      <span className="compare-pair-file" data-slot={slot} title={path ?? undefined}>
        <strong>{slot.toUpperCase()}</strong> {path ? <UiName>{path_basename(path)}</UiName> : labels[slot]}
      </span>
    );
  };
  return (
    <div className="compare-pair-header" data-tour="compare-files">
      <span className="compare-pair-label">{translate(language, "reference.pairReady")}</span>
      <div className="compare-pair-files">
        {name("a")}
        <span className="compare-pair-versus" aria-hidden="true">
          A/B
        </span>
        {name("b")}
      </div>
      <UiButton variant="secondary" disabled={busy} onClick={onChangeFiles}>
        <FolderOpen size={16} aria-hidden="true" focusable={false} />
        {translate(language, "reference.changeFiles")}
      </UiButton>
    </div>
  );
}

function lufs_text(value: number | null): string {
  return value !== null && Number.isFinite(value) ? `${fixed_decimal(value, 1)} LUFS` : "--";
}

export interface SlotCardProps {
  state: PlaybackSlotState;
  label: string;
  active: boolean;
  language: AppLanguage;
  errorText: string | null;
}

export function SlotCard({ state, label, active, language, errorText }: SlotCardProps) {
  return (
    <section className="slot-card" data-slot={state.slot} data-active={active} aria-label={label}>
      <header className="slot-card-header">
        <strong>{label}</strong>
        <span>{slot_status_text(language, state.status)}</span>
      </header>
      <p className="metadata-path">
        <span>{translate(language, "audioMetadata.path")}</span>
        <span title={state.loadedPath ?? undefined}>{state.loadedPath ?? translate(language, "reference.noFileLoaded")}</span>
      </p>
      {state.status === "ready" ? (
        <div className="slot-metrics">
          <MetricTile label={translate(language, "reference.position")} value={format_player_clock(state.positionSeconds)} />
          <MetricTile label={translate(language, "audioMetadata.duration")} value={format_player_clock(state.durationSeconds)} />
          <MetricTile label={translate(language, "analyzer.integratedLufs")} value={lufs_text(state.integratedLufs)} />
          <MetricTile label={translate(language, "reference.matchGain")} value={format_match_gain(state.loudnessMatchGainDb)} />
        </div>
      ) : null}
      <SlotError message={errorText} />
    </section>
  );
}

export interface LoudnessMatchToggleProps {
  state: PlaybackState;
  language: AppLanguage;
  busy: boolean;
  onToggle: (enabled: boolean) => void;
}

export function LoudnessMatchToggle({ state, language, busy, onToggle }: LoudnessMatchToggleProps) {
  const enabled = state.loudnessMatchEnabled;
  const disabled = busy || (!state.loudnessMatchAvailable && !enabled);
  const hint = translate(language, "reference.loudnessMatchHint");
  return (
    <label className="compare-loudness-toggle" data-active={enabled} title={hint}>
      <UiCheckbox
        checked={enabled}
        disabled={disabled}
        aria-label={translate(language, "reference.loudnessMatch")}
        aria-describedby="compare-loudness-match-state compare-loudness-match-hint"
        onChange={(event) => onToggle(event.currentTarget.checked)}
      />
      <span className="compare-loudness-copy">
        <strong>{translate(language, "reference.loudnessMatch")}</strong>
        <span id="compare-loudness-match-state">
          {enabled
            ? translate(language, "reference.matchGainSummary", {
                a: format_match_gain(state.slots.a.loudnessMatchGainDb),
                b: format_match_gain(state.slots.b.loudnessMatchGainDb),
              })
            : translate(language, "reference.loudnessMatchOff")}
        </span>
        <span id="compare-loudness-match-hint" className="visually-hidden">
          {hint}
        </span>
      </span>
    </label>
  );
}

export interface SlotVolumeControlProps {
  slot: PlaybackSlotId;
  /** The value to show: the user's latest choice until the engine has answered it, else the engine's. */
  volume: number;
  label: string;
  active: boolean;
  language: AppLanguage;
  /** Every change, dragged or stepped by a key; the screen coalesces what it sends. */
  onChange: (slot: PlaybackSlotId, volume: number) => void;
  /** Pointer up, key up or focus lost; the screen commits and reports the changes since the last release. */
  onRelease: (slot: PlaybackSlotId) => void;
}

/** A slot's volume slider; it is never disabled by its own sends. */
export function SlotVolumeControl({ slot, volume, label, active, language, onChange, onRelease }: SlotVolumeControlProps) {
  const release = () => onRelease(slot);
  const volumeText = translate(language, "reference.volume");
  return (
    <label className="compare-volume-control" data-slot={slot} data-active={active}>
      <span className="compare-volume-title">
        <Volume2 size={16} aria-hidden="true" focusable={false} />
        {label} · {volumeText}
      </span>
      <input
        type="range"
        min={0}
        max={1.5}
        step={0.01}
        value={volume}
        aria-label={`${label} ${volumeText}`}
        onChange={(event) => onChange(slot, Number(event.currentTarget.value))}
        onPointerUp={release}
        onPointerCancel={release}
        onKeyUp={release}
        onBlur={release}
      />
      <span className="compare-volume-value">{Math.round(volume * 100)}%</span>
    </label>
  );
}
