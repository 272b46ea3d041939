// Transport buttons and the seek slider. Between the engine's answers the clock runs by itself from the last
// answered position, drawn when the thumb or the clock moves (usePlayhead.ts); dragging the slider moves only
// the shown value until release.

import { useCallback, useEffect, useRef, useState } from "react";
import { Pause, Play, RotateCcw, RotateCw, SkipBack, Square } from "lucide-react";
import { format_player_clock } from "../i18n/format";
import { translate } from "../i18n/translate";
import { UiIconButton, useBusyControl } from "../shell/kit";
import type { AppLanguage, PlaybackState } from "../types/records";
import { clamp, type TransportAnchor } from "./playerModel";
import { usePlayhead } from "./usePlayhead";

export interface CompareTransportProps {
  state: PlaybackState;
  language: AppLanguage;
  busy: boolean;
  onToStart: () => void;
  onJump: (delta: number) => void;
  onPlayPause: () => void;
  onStop: () => void;
  onSeek: (positionSeconds: number) => void;
}

const now = () => performance.now();

export function CompareTransport({ state, language, busy, onToStart, onJump, onPlayPause, onStop, onSeek }: CompareTransportProps) {
  const slot = state.slots[state.activeSlot];
  const duration = Math.max(slot.durationSeconds, 0);
  const playing = state.status === "playing";
  const ready = slot.status === "ready";
  const disabled = busy || !ready;

  const anchor = useRef<TransportAnchor>({ slot: state.activeSlot, positionSeconds: 0, durationSeconds: 0, capturedAtMs: 0 });
  const dragValue = useRef<number | null>(null);
  const slider = useRef<HTMLInputElement | null>(null);
  const [shown, setShown] = useState(0);
  const [anchorRevision, setAnchorRevision] = useState(0);

  // Each answered position anchors the running clock; while the engine plays the playhead draws it.
  useEffect(() => {
    const position = clamp(slot.positionSeconds, 0, duration);
    anchor.current = { slot: state.activeSlot, positionSeconds: position, durationSeconds: duration, capturedAtMs: now() };
    setAnchorRevision((revision) => revision + 1);
    if (dragValue.current === null && !playing) setShown(position);
  }, [state.activeSlot, slot.positionSeconds, duration, playing]);

  usePlayhead(slider, anchor, anchorRevision, playing, dragValue, useCallback((position: number) => setShown(position), []));

  const release = () => {
    const value = dragValue.current;
    if (value === null) return;
    anchor.current = { slot: state.activeSlot, positionSeconds: value, durationSeconds: duration, capturedAtMs: now() };
    dragValue.current = null;
    setAnchorRevision((revision) => revision + 1);
    onSeek(value);
  };

  // The position slider keeps the focus while the seek it sent is on its way; meanwhile it is busy.
  const position = useBusyControl<HTMLInputElement>({ disabled, onBlur: release });
  return (
    <div className="compare-transport">
      <div className="compare-transport-buttons">
        <UiIconButton variant="ghost" aria-label={translate(language, "reference.toStart")} disabled={disabled} onClick={onToStart}>
          <SkipBack size={18} aria-hidden="true" focusable={false} />
        </UiIconButton>
        <UiIconButton variant="ghost" aria-label={translate(language, "reference.back5")} disabled={disabled} onClick={() => onJump(-5)}>
          <RotateCcw size={18} aria-hidden="true" focusable={false} />
        </UiIconButton>
        <UiIconButton
          variant="primary"
          className="compare-play-button"
          aria-label={translate(language, playing ? "reference.pause" : "reference.play")}
          disabled={playing ? false : disabled}
          onClick={onPlayPause}
        >
          {playing ? <Pause size={20} aria-hidden="true" focusable={false} /> : <Play size={20} aria-hidden="true" focusable={false} />}
        </UiIconButton>
        <UiIconButton variant="ghost" aria-label={translate(language, "reference.stop")} disabled={disabled} onClick={onStop}>
          <Square size={16} aria-hidden="true" focusable={false} />
        </UiIconButton>
        <UiIconButton variant="ghost" aria-label={translate(language, "reference.forward5")} disabled={disabled} onClick={() => onJump(5)}>
          <RotateCw size={18} aria-hidden="true" focusable={false} />
        </UiIconButton>
      </div>
      <div className="transport-row">
        <span>{format_player_clock(shown)}</span>
        <input
          type="range"
          min={0}
          max={duration}
          step={0.01}
          value={shown}
          ref={slider}
          {...position}
          aria-label={translate(language, "reference.positionAria")}
          onChange={(event) => {
            if (position["aria-disabled"]) return;
            const value = clamp(Number(event.currentTarget.value), 0, duration);
            dragValue.current = value;
            setShown(value);
          }}
          onPointerUp={release}
          onPointerCancel={release}
          onKeyUp={release}
        />
        <span>{format_player_clock(duration)}</span>
      </div>
    </div>
  );
}
