import { ArrowLeft, Headphones, Play, Square } from "lucide-react";
import { useId, useRef } from "react";
import { UiButton, UiInlineStatus, useViewFocus } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import type { EarTrainingRound } from "./exercises";
import { EAR_TRAINING_MAX_LEVEL, EAR_TRAINING_MIN_LEVEL } from "./playback";
import { ear_lab_text } from "./texts";
import { useEarTrainingPlayer } from "./useEarTrainingPlayer";
import { useEarSafetyMotion } from "./useEarLandingMotion";

export interface EarTrainingSafetyCheckProps {
  language: AppLanguage;
  /** The round whose A is the test sound. */
  testRound: EarTrainingRound;
  outputLevel: number;
  confirmed: boolean;
  onOutputLevel: (level: number) => void;
  onConfirmed: (confirmed: boolean) => void;
  onBack: () => void;
  onContinue: () => void;
  onAudioError: () => void;
}

/** The listening-level check before the first session of the screen's lifetime. */
export function EarTrainingSafetyCheck(props: EarTrainingSafetyCheckProps) {
  const { language } = props;
  const text = (key: Parameters<typeof ear_lab_text>[1]) => ear_lab_text(language, key);
  const player = useEarTrainingPlayer(props.onAudioError);
  const levelId = useId();
  const playing = player.playing === "a";
  const rootRef = useRef<HTMLElement>(null);
  useViewFocus(rootRef, "safety");
  const visualRef = useRef<HTMLDivElement>(null);
  useEarSafetyMotion(visualRef);

  return (
    <section ref={rootRef} className="ear-training-workspace ear-safety-workspace" aria-label={text("aria")}>
      <div className="ear-safety-top">
        <UiButton variant="ghost" className="ear-back-button" onClick={props.onBack}>
          <ArrowLeft size={15} aria-hidden="true" focusable={false} />
          {text("back")}
        </UiButton>
      </div>
      <div className="ear-safety-layout">
        <div ref={visualRef} className="ear-safety-visual" aria-hidden="true">
          <span className="ear-safety-ring ear-safety-ring-outer" />
          <span className="ear-safety-ring ear-safety-ring-inner" />
          <span className="ear-session-icon">
            <Headphones size={28} focusable={false} />
          </span>
        </div>
        <div className="ear-safety-copy">
          <span className="ear-eyebrow">{text("safetyEyebrow")}</span>
          <h2 className="ear-title">{text("safetyTitle")}</h2>
          <p className="ear-subtitle">{text("safetyBody")}</p>
          <div className="ear-output-control">
            <label htmlFor={levelId} className="ear-output-label">
              <span>{text("outputLevel")}</span>
              <strong className="ear-output-value">{`${Math.round(props.outputLevel * 100)}%`}</strong>
            </label>
            <input
              id={levelId}
              className="ear-output-range"
              type="range"
              min={EAR_TRAINING_MIN_LEVEL}
              max={EAR_TRAINING_MAX_LEVEL}
              step={0.02}
              value={props.outputLevel}
              aria-label={text("outputLevelAria")}
              onChange={(event) => props.onOutputLevel(Number(event.currentTarget.value))}
            />
          </div>
          <UiButton
            variant="secondary"
            className="ear-play-level"
            aria-pressed={playing}
            onClick={() => player.play(props.testRound, "a", props.outputLevel)}
          >
            {playing ? (
              <Square size={15} aria-hidden="true" focusable={false} />
            ) : (
              <Play size={15} aria-hidden="true" focusable={false} />
            )}
            {text(playing ? "stop" : "playLevel")}
          </UiButton>
          <label className="ear-safety-confirm toggle-row">
            <input type="checkbox" checked={props.confirmed} onChange={(event) => props.onConfirmed(event.currentTarget.checked)} />
            <span>{text("safetyConfirm")}</span>
          </label>
          <UiInlineStatus tone="info">{text("safetyNote")}</UiInlineStatus>
          <UiButton variant="primary" className="ear-continue-button" disabled={!props.confirmed} onClick={props.onContinue}>
            {text("continue")}
          </UiButton>
        </div>
      </div>
    </section>
  );
}
