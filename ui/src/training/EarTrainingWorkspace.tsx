import { useCallback, useEffect, useEffectEvent, useMemo, useState } from "react";
import { is_desktop_shell } from "../api/host";
import { load_ear_training_progress, record_ear_training_session, reset_ear_training_progress } from "../api/training";
import { answer_scope, useScreenAnswers } from "../shell/lateAnswers";
import type { EarTrainingWorkspaceProps } from "../shell/screenProps";
import type { EarTrainingProgress } from "../types/records";
import { EarTrainingLanding } from "./EarTrainingLanding";
import { EarTrainingOnboardingDemo } from "./EarTrainingOnboardingDemo";
import { EarTrainingResult, type EarTrainingSaveState } from "./EarTrainingResult";
import { EarTrainingRoundView } from "./EarTrainingRoundView";
import { EarTrainingSafetyCheck } from "./EarTrainingSafetyCheck";
import {
  build_ear_training_session,
  type EarTrainingAnswerId,
  type EarTrainingCourse,
  type EarTrainingDifficulty,
} from "./exercises";
import { EAR_TRAINING_DEFAULT_LEVEL, clamp_ear_training_level } from "./playback";
import {
  append_ear_training_session,
  check_ear_training_answer,
  empty_ear_training_progress,
  make_ear_training_session_record,
  rank_weakest_ear_training_skills,
  suggest_ear_training_course,
  summarize_ear_training_session,
  type EarTrainingAnswerResult,
  type EarTrainingSessionSummary,
} from "./progress";
import { ear_lab_text } from "./texts";
import { useEarTrainingPlayer } from "./useEarTrainingPlayer";

type View = "landing" | "safety" | "training" | "result";

/** The seed of the first session of a screen's lifetime. */
export const EAR_TRAINING_FIRST_SEED = 27072026;

export function EarTrainingWorkspace(props: EarTrainingWorkspaceProps) {
  const { language, isKeyboardEnabled, onboardingDemo, onRoundComplete, onStatusChange } = props;
  const [view, setView] = useState<View>("landing");
  const [course, setCourse] = useState<EarTrainingCourse>("fundamentals");
  const [difficulty, setDifficulty] = useState<EarTrainingDifficulty>("starter");
  const [seed, setSeed] = useState(EAR_TRAINING_FIRST_SEED);
  const [outputLevel, setOutputLevel] = useState(EAR_TRAINING_DEFAULT_LEVEL);
  const [levelConfirmed, setLevelConfirmed] = useState(false);
  const [roundIndex, setRoundIndex] = useState(0);
  const [results, setResults] = useState<EarTrainingAnswerResult[]>([]);
  const [selected, setSelected] = useState<EarTrainingAnswerId | null>(null);
  const [roundResult, setRoundResult] = useState<EarTrainingAnswerResult | null>(null);
  const [progress, setProgress] = useState<EarTrainingProgress>(empty_ear_training_progress);
  const [progressLoading, setProgressLoading] = useState(true);
  const [saveState, setSaveState] = useState<EarTrainingSaveState>("idle");
  const [summary, setSummary] = useState<EarTrainingSessionSummary | null>(null);
  const [clearing, setClearing] = useState(false);

  const text = useCallback((key: Parameters<typeof ear_lab_text>[1]) => ear_lab_text(language, key), [language]);
  const answers = useScreenAnswers();

  const reportAudioError = useCallback(() => onStatusChange(text("audioError"), "danger"), [onStatusChange, text]);

  // Loaded again when the language or the demonstration changes; the reporter is not a reason to.
  const reportLoadError = useEffectEvent(() => onStatusChange(ear_lab_text(language, "progressLoadError"), "danger"));
  useEffect(() => {
    if (onboardingDemo || !is_desktop_shell()) {
      setProgress(empty_ear_training_progress());
      setProgressLoading(false);
      return;
    }
    const load = answer_scope();
    load.follow(
      load_ear_training_progress(),
      (loaded) => {
        setProgress(loaded);
        setCourse(suggest_ear_training_course(loaded));
        setProgressLoading(false);
      },
      () => {
        setProgressLoading(false);
        reportLoadError();
      },
    );
    return load.drop;
  }, [language, onboardingDemo]);

  const weakest = useMemo(() => rank_weakest_ear_training_skills(progress, course), [progress, course]);
  const plan = useMemo(() => build_ear_training_session(difficulty, seed, course, weakest), [difficulty, seed, course, weakest]);
  const round = plan.rounds[Math.min(roundIndex, plan.rounds.length - 1)];
  const sessionPlayer = useEarTrainingPlayer(reportAudioError);

  const startSession = () => {
    setRoundIndex(0);
    setResults([]);
    setSelected(null);
    setRoundResult(null);
    setSaveState("idle");
    setView("training");
  };

  const finishSession = () => {
    const finished = summarize_ear_training_session(results, course);
    const record = make_ear_training_session_record(course, difficulty, finished, Date.now());
    setSummary(finished);
    setView("result");
    if (!is_desktop_shell()) {
      setProgress((held) => append_ear_training_session(held, record));
      return;
    }
    setSaveState("saving");
    answers.follow(
      record_ear_training_session(record),
      (stored) => {
        setProgress(stored);
        setSaveState("saved");
      },
      () => {
        setSaveState("error");
        onStatusChange(text("progressSaveError"), "danger");
      },
    );
  };

  const clearProgress = () => {
    if (!is_desktop_shell()) {
      setProgress(empty_ear_training_progress());
      onStatusChange(text("progressCleared"), "success");
      return;
    }
    setClearing(true);
    answers.follow(
      reset_ear_training_progress(),
      (emptied) => {
        setClearing(false);
        setProgress(emptied);
        onStatusChange(text("progressCleared"), "success");
      },
      () => {
        setClearing(false);
        onStatusChange(text("progressSaveError"), "danger");
      },
    );
  };

  if (onboardingDemo) {
    return (
      <EarTrainingOnboardingDemo
        language={language}
        isKeyboardEnabled={isKeyboardEnabled}
        onFinish={onRoundComplete}
        onAudioError={reportAudioError}
      />
    );
  }

  if (view === "safety") {
    return (
      <EarTrainingSafetyCheck
        language={language}
        testRound={plan.rounds[0]}
        outputLevel={outputLevel}
        confirmed={levelConfirmed}
        onOutputLevel={(level) => setOutputLevel(clamp_ear_training_level(level))}
        onConfirmed={setLevelConfirmed}
        onBack={() => setView("landing")}
        onContinue={() => {
          if (levelConfirmed) startSession();
        }}
        onAudioError={reportAudioError}
      />
    );
  }

  if (view === "training") {
    const isLast = roundIndex >= plan.rounds.length - 1;
    return (
      <div className="ear-training-workspace">
        <EarTrainingRoundView
          language={language}
          round={round}
          current={roundIndex + 1}
          total={plan.rounds.length}
          outputLevel={outputLevel}
          player={sessionPlayer}
          selected={selected}
          result={roundResult}
          isLast={isLast}
          isKeyboardEnabled={isKeyboardEnabled}
          tourAnchor="training-round"
          onSelect={(answer) => {
            if (roundResult === null) setSelected(answer);
          }}
          onCheck={() => {
            if (selected === null || roundResult !== null) return;
            const checked = check_ear_training_answer(round, selected);
            setRoundResult(checked);
            setResults((held) => [...held, checked]);
            onRoundComplete();
          }}
          onNext={() => {
            if (roundResult === null) return;
            if (isLast) {
              finishSession();
              return;
            }
            setRoundIndex((index) => index + 1);
            setSelected(null);
            setRoundResult(null);
          }}
          onBack={() => setView("landing")}
        />
      </div>
    );
  }

  if (view === "result" && summary) {
    return (
      <EarTrainingResult
        language={language}
        summary={summary}
        saveState={saveState}
        onRestart={() => {
          setSeed((value) => value + 1);
          startSession();
        }}
        onChangeDifficulty={() => setView("landing")}
      />
    );
  }

  return (
    <EarTrainingLanding
      language={language}
      course={course}
      difficulty={difficulty}
      suggestedCourse={suggest_ear_training_course(progress)}
      progress={progress}
      progressLoading={progressLoading}
      clearing={clearing}
      onCourse={(chosen) => {
        setCourse(chosen);
        setSeed((value) => value + 1);
      }}
      onDifficulty={(chosen) => {
        setDifficulty(chosen);
        setSeed((value) => value + 1);
      }}
      onStart={() => (levelConfirmed ? startSession() : setView("safety"))}
      onClear={clearProgress}
    />
  );
}

export default EarTrainingWorkspace;
