import { useId, useMemo, useState } from "react";
import type { AppLanguage } from "../types/records";
import { EarTrainingRoundView } from "./EarTrainingRoundView";
import { make_onboarding_pan_round, type EarTrainingAnswerId } from "./exercises";
import { EAR_TRAINING_MIN_LEVEL } from "./playback";
import { check_ear_training_answer, type EarTrainingAnswerResult } from "./progress";
import { ear_lab_text } from "./texts";
import { useEarTrainingPlayer } from "./useEarTrainingPlayer";

export interface EarTrainingOnboardingDemoProps {
  language: AppLanguage;
  isKeyboardEnabled: boolean;
  onFinish: () => void;
  onAudioError: () => void;
}

/** The guided tour's single quiet pan round, at the lowest output level. */
export function EarTrainingOnboardingDemo({ language, isKeyboardEnabled, onFinish, onAudioError }: EarTrainingOnboardingDemoProps) {
  const round = useMemo(make_onboarding_pan_round, []);
  const [selected, setSelected] = useState<EarTrainingAnswerId | null>(null);
  const [result, setResult] = useState<EarTrainingAnswerResult | null>(null);
  const player = useEarTrainingPlayer(onAudioError);
  const titleId = useId();
  return (
    <section className="ear-training-workspace ear-onboarding-demo" aria-label={ear_lab_text(language, "aria")}>
      <header className="ear-landing-copy ear-demo-header">
        <span className="ear-eyebrow">{ear_lab_text(language, "eyebrow")}</span>
        <h2 id={titleId} className="ear-title">
          {ear_lab_text(language, "onboardingTitle")}
        </h2>
        <p className="ear-subtitle">{ear_lab_text(language, "onboardingBody")}</p>
      </header>
      <EarTrainingRoundView
        language={language}
        round={round}
        current={1}
        total={1}
        outputLevel={EAR_TRAINING_MIN_LEVEL}
        player={player}
        selected={selected}
        result={result}
        isLast
        isKeyboardEnabled={isKeyboardEnabled}
        tourAnchor="training-demo"
        labelledBy={titleId}
        onSelect={(answer) => {
          if (result === null) setSelected(answer);
        }}
        onCheck={() => {
          if (selected !== null && result === null) setResult(check_ear_training_answer(round, selected));
        }}
        onNext={onFinish}
      />
    </section>
  );
}
