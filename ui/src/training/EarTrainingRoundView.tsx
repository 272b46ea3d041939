import { ArrowLeft, Check, Headphones, Play, Square, X } from "lucide-react";
import { useEffect, useRef } from "react";
import { UiButton, useCssVariable, useViewFocus } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import { EarTrainingAnswerVisual } from "./EarTrainingAnswerVisual";
import type { EarTrainingAnswerId, EarTrainingRound } from "./exercises";
import { EAR_SKILL_ICONS } from "./icons";
import type { EarTrainingTarget } from "./playback";
import type { EarTrainingAnswerResult } from "./progress";
import { round_key_decision, type RoundKeyTarget } from "./roundKeys";
import { ear_answer_label, ear_lab_text, ear_round_explanation, ear_round_prompt, ear_skill_label } from "./texts";
import type { EarTrainingPlayer } from "./useEarTrainingPlayer";

export interface EarTrainingRoundViewProps {
  language: AppLanguage;
  round: EarTrainingRound;
  /** The round's number, from 1. */
  current: number;
  total: number;
  outputLevel: number;
  player: EarTrainingPlayer;
  selected: EarTrainingAnswerId | null;
  result: EarTrainingAnswerResult | null;
  isLast: boolean;
  isKeyboardEnabled: boolean;
  tourAnchor: string;
  /** The id of a heading outside the round box that names it (the demonstration's); else the box is labelled by the Ear Lab's name. */
  labelledBy?: string;
  onSelect: (answer: EarTrainingAnswerId) => void;
  onCheck: () => void;
  onNext: () => void;
  onBack?: () => void;
}

function key_target(target: EventTarget | null): RoundKeyTarget {
  if (!(target instanceof HTMLElement)) return "other";
  if (["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName)) return "typing";
  return target instanceof HTMLButtonElement ? "button" : "other";
}

function ProgressBar({ current, total, label }: { current: number; total: number; label: string }) {
  const ref = useRef<HTMLDivElement>(null);
  useCssVariable(ref, "--ear-round-progress", `${total > 0 ? (current / total) * 100 : 0}%`);
  return (
    <div
      ref={ref}
      className="ear-round-progress"
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={total}
      aria-valuenow={current}
      aria-label={label}
    >
      <span className="ear-round-progress-fill" />
    </div>
  );
}

/** One A/B round: question, transport, answers and, after checking, the feedback. */
export function EarTrainingRoundView(props: EarTrainingRoundViewProps) {
  const { language, round, current, total, outputLevel, player, selected, result, isLast, isKeyboardEnabled } = props;
  const text = (key: Parameters<typeof ear_lab_text>[1], values?: Parameters<typeof ear_lab_text>[2]) =>
    ear_lab_text(language, key, values);
  const SkillIcon = EAR_SKILL_ICONS[round.skill];
  const progressText = text("roundProgress", { current, total });
  const checked = result !== null;

  const latest = useRef(props);
  latest.current = props;

  // A new round lands on its question; checking removes the check button, whose place the button
  // that goes on takes.
  const shellRef = useRef<HTMLElement>(null);
  useViewFocus(shellRef, `${round.id}:${checked}`, checked ? ".ear-next-button" : undefined);

  // A new round never keeps the previous round's sound playing.
  const { stop } = player;
  useEffect(() => stop, [round.id, stop]);

  useEffect(() => {
    if (!isKeyboardEnabled) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented) return;
      const now = latest.current;
      const decision = round_key_decision(event.key, {
        modified: event.ctrlKey || event.metaKey || event.altKey,
        target: key_target(event.target),
        checked: now.result !== null,
        hasSelection: now.selected !== null,
        optionCount: now.round.answerOptions.length,
      });
      if (decision.preventDefault) event.preventDefault();
      const { action } = decision;
      if (action.kind === "play") now.player.play(now.round, action.target, now.outputLevel);
      else if (action.kind === "select") now.onSelect(now.round.answerOptions[action.index]);
      else if (action.kind === "check") now.onCheck();
      else if (action.kind === "next") now.onNext();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [isKeyboardEnabled]);

  const transportButton = (target: EarTrainingTarget, label: string, mark: string | null) => {
    const active = player.playing === target;
    const pairBusy = target === "pair" && player.playing !== null;
    return (
      <UiButton
        variant={target === "pair" ? "primary" : "secondary"}
        className="ear-transport-button"
        data-target={target}
        aria-pressed={active}
        onClick={() => player.play(round, target, outputLevel)}
      >
        {mark ? <span className="ear-transport-mark" aria-hidden="true">{mark}</span> : null}
        {pairBusy || (active && target !== "pair") ? (
          <Square size={15} aria-hidden="true" focusable={false} />
        ) : (
          <Play size={15} aria-hidden="true" focusable={false} />
        )}
        <span>{pairBusy ? text("playing") : label}</span>
      </UiButton>
    );
  };

  return (
    <section
      ref={shellRef}
      className="ear-round-shell"
      data-tour={props.tourAnchor}
      data-round={round.id}
      aria-label={props.labelledBy ? undefined : text("aria")}
      aria-labelledby={props.labelledBy}
    >
      <header className="ear-round-header">
        <span className="ear-round-skill">
          <span className="ear-skill-icon" data-skill={round.skill} aria-hidden="true">
            <SkillIcon size={17} focusable={false} />
          </span>
          <span className="ear-round-skill-label">{ear_skill_label(language, round.skill)}</span>
          <span className="ear-round-count">{progressText}</span>
        </span>
        {props.onBack ? (
          <UiButton variant="ghost" className="ear-back-button" onClick={props.onBack}>
            <ArrowLeft size={15} aria-hidden="true" focusable={false} />
            {text("back")}
          </UiButton>
        ) : null}
      </header>
      <ProgressBar current={current} total={total} label={progressText} />
      <div className="ear-round-question">
        <p className="ear-listen-first">
          <Headphones size={14} aria-hidden="true" focusable={false} />
          {text("listenFirst")}
        </p>
        <h2 className="ear-round-prompt">{ear_round_prompt(language, round)}</h2>
      </div>
      <div className="ear-transport" role="group" aria-label={text("playbackAria")}>
        {transportButton("a", text("playA"), "A")}
        {transportButton("pair", text("playPair"), null)}
        {transportButton("b", text("playB"), "B")}
      </div>
      <div className="ear-answer-options" role="radiogroup" aria-label={text("answersAria")} data-count={round.answerOptions.length}>
        {round.answerOptions.map((option, index) => {
          const isSelected = selected === option;
          const isCorrect = checked && option === round.correctAnswerId;
          const isIncorrect = checked && isSelected && option !== round.correctAnswerId;
          return (
            <button
              key={option}
              type="button"
              role="radio"
              className="ear-answer-option"
              aria-checked={isSelected}
              data-selected={isSelected}
              data-correct={isCorrect || undefined}
              data-incorrect={isIncorrect || undefined}
              disabled={checked}
              onClick={() => props.onSelect(option)}
            >
              <span className="ear-answer-number" aria-hidden="true">
                {index + 1}
              </span>
              <span className="ear-answer-label">{ear_answer_label(language, option)}</span>
              {isCorrect ? <Check className="ear-answer-mark" size={16} aria-hidden="true" focusable={false} /> : null}
              {isIncorrect ? <X className="ear-answer-mark" size={16} aria-hidden="true" focusable={false} /> : null}
            </button>
          );
        })}
      </div>
      {result === null ? (
        <div className="ear-round-submit">
          <span className="ear-shortcut-hint">{text("shortcutHint")}</span>
          <UiButton variant="primary" disabled={selected === null} onClick={props.onCheck}>
            {text("checkAnswer")}
          </UiButton>
        </div>
      ) : (
        <div className="ear-feedback" data-correct={result.isCorrect} aria-live="polite">
          <div className="ear-feedback-copy">
            <p className="ear-feedback-title">
              {result.isCorrect ? (
                <Check size={17} aria-hidden="true" focusable={false} />
              ) : (
                <X size={17} aria-hidden="true" focusable={false} />
              )}
              <strong>{text(result.isCorrect ? "correct" : "incorrect")}</strong>
            </p>
            {result.isCorrect ? null : (
              <p className="ear-feedback-answer">
                {text("correctAnswer", { answer: ear_answer_label(language, round.correctAnswerId) })}
              </p>
            )}
            <p className="ear-feedback-explanation">{ear_round_explanation(language, round)}</p>
            <UiButton variant="primary" className="ear-next-button" onClick={props.onNext}>
              {text(isLast ? "finishSession" : "nextRound")}
            </UiButton>
          </div>
          <EarTrainingAnswerVisual round={round} language={language} />
        </div>
      )}
    </section>
  );
}
