import { Play, Trash2 } from "lucide-react";
import { useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { UiButton, useViewFocus } from "../shell/kit";
import type { AppLanguage, EarTrainingProgress } from "../types/records";
import {
  EAR_TRAINING_COURSE_SKILLS,
  EAR_TRAINING_COURSES,
  EAR_TRAINING_DIFFICULTIES,
  ear_training_round_count,
  ear_training_session_minutes,
  type EarTrainingCourse,
  type EarTrainingDifficulty,
} from "./exercises";
import { EAR_COURSE_ICONS, EAR_SKILL_ICONS, EarProgressIcon } from "./icons";
import { EAR_INNER_TURN_STEPS, EAR_OUTER_TURN_STEPS } from "./earLandingMotion";
import { useEarLandingMotion } from "./useEarLandingMotion";
import { ear_training_focus_skill, ear_training_course_stats } from "./progress";
import {
  ear_course_body,
  ear_course_label,
  ear_difficulty_body,
  ear_difficulty_label,
  ear_lab_text,
  ear_skill_body,
  ear_skill_label,
} from "./texts";

export interface EarTrainingLandingProps {
  language: AppLanguage;
  course: EarTrainingCourse;
  difficulty: EarTrainingDifficulty;
  suggestedCourse: EarTrainingCourse;
  progress: EarTrainingProgress;
  progressLoading: boolean;
  clearing: boolean;
  onCourse: (course: EarTrainingCourse) => void;
  onDifficulty: (difficulty: EarTrainingDifficulty) => void;
  onStart: () => void;
  onClear: () => void;
}

interface ChoiceGroupProps<T extends string> {
  options: readonly T[];
  value: T;
  label: string;
  className: string;
  optionClassName: string;
  onChoose: (value: T) => void;
  children: (option: T) => ReactNode;
}

/**
 * A radio group of large buttons: clicking chooses (also the chosen one again), the arrow keys move the
 * choice and the focus, and only the chosen button is in the tab order.
 */
function ChoiceGroup<T extends string>({ options, value, label, className, optionClassName, onChoose, children }: ChoiceGroupProps<T>) {
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    const forward = event.key === "ArrowRight" || event.key === "ArrowDown";
    const backward = event.key === "ArrowLeft" || event.key === "ArrowUp";
    const index = options.indexOf(value);
    if ((!forward && !backward) || index < 0) return;
    event.preventDefault();
    const next = (index + (forward ? 1 : -1) + options.length) % options.length;
    onChoose(options[next]);
    event.currentTarget.parentElement?.querySelectorAll<HTMLButtonElement>("[role=radio]")[next]?.focus();
  };
  return (
    <div className={className} role="radiogroup" aria-label={label}>
      {options.map((option) => {
        const selected = option === value;
        return (
          <button
            key={option}
            type="button"
            role="radio"
            className={optionClassName}
            aria-checked={selected}
            data-selected={selected}
            tabIndex={selected ? 0 : -1}
            onClick={() => onChoose(option)}
            onKeyDown={onKeyDown}
          >
            {children(option)}
          </button>
        );
      })}
    </div>
  );
}

/**
 * An orbit's dashed line, `size` pixels across as the sheet sizes the orbit: a circle through the middle of the
 * orbit's 1px edge, drawn as an SVG stroke with `dashes` dashes and gaps spread evenly over its length (about 3px
 * each). The orbit's turn takes one dash a step, which maps the line onto itself: the line stands, and only the
 * orbit's dot turns, which spares the window repainting the whole orbit on every step.
 */
function EarOrbitLine({ size, dashes }: { size: number; dashes: number }) {
  const radius = size / 2 - 0.5;
  return (
    <svg className="ear-orbit-line" viewBox={`0 0 ${size} ${size}`} focusable="false" aria-hidden="true">
      <circle cx={size / 2} cy={size / 2} r={radius} pathLength={dashes * 2} />
    </svg>
  );
}

export function EarTrainingLanding(props: EarTrainingLandingProps) {
  const { language, course, difficulty, progress } = props;
  const text = (key: Parameters<typeof ear_lab_text>[1], values?: Parameters<typeof ear_lab_text>[2]) =>
    ear_lab_text(language, key, values);
  const [askClear, setAskClear] = useState(false);
  const sessionVisual = useRef<HTMLDivElement>(null);
  useEarLandingMotion(sessionVisual);
  const stats = ear_training_course_stats(progress, course);
  const rounds = ear_training_round_count(difficulty, course);
  const CourseIcon = EAR_COURSE_ICONS[course];
  // Pressing the clear control swaps it for its question and back; the focus goes with the swap.
  const rootRef = useRef<HTMLElement>(null);
  const canClear = progress.sessions.length > 0;
  useViewFocus(rootRef, `${askClear}:${canClear}`, askClear ? ".ear-clear-confirm .ui-button" : ".ear-clear-button");

  return (
    <section ref={rootRef} className="ear-training-workspace" aria-label={text("aria")}>
      <header className="ear-landing-header">
        <div className="ear-landing-copy">
          <span className="ear-eyebrow">{text("eyebrow")}</span>
          <h2 className="ear-title">{text("title")}</h2>
          <p className="ear-subtitle">{text("subtitle")}</p>
        </div>
        <div className="ear-progress-overview" aria-busy={props.progressLoading}>
          <div className="ear-progress-heading">
            <EarProgressIcon size={17} aria-hidden="true" focusable={false} />
            <strong>{text("progressTitle")}</strong>
          </div>
          {stats.sessionCount === 0 ? (
            <p className="ear-progress-line">{text("progressEmpty")}</p>
          ) : (
            <>
              <p className="ear-progress-line">
                {text("progressFocus", { skill: ear_skill_label(language, ear_training_focus_skill(progress, course)) })}
              </p>
              <p className="ear-progress-figures">
                <span className="ear-chip">{text("progressAccuracy", { value: Math.round(stats.accuracy * 100) })}</span>
                <span className="ear-chip">{text("progressSessions", { count: stats.sessionCount })}</span>
              </p>
            </>
          )}
          {canClear ? (
            askClear ? (
              <div className="ear-clear-confirm" role="group" aria-label={text("clearProgressQuestion")}>
                <span>{text("clearProgressQuestion")}</span>
                <span className="ear-clear-actions">
                  <UiButton variant="ghost" disabled={props.clearing} onClick={() => setAskClear(false)}>
                    {text("cancel")}
                  </UiButton>
                  <UiButton
                    variant="secondary"
                    className="ear-clear-confirm-button"
                    disabled={props.clearing}
                    onClick={() => {
                      setAskClear(false);
                      props.onClear();
                    }}
                  >
                    {text("clearProgress")}
                  </UiButton>
                </span>
              </div>
            ) : (
              <UiButton variant="ghost" className="ear-clear-button" disabled={props.clearing} onClick={() => setAskClear(true)}>
                <Trash2 size={14} aria-hidden="true" focusable={false} />
                {text("clearProgress")}
              </UiButton>
            )
          ) : null}
        </div>
      </header>

      <section className="ear-course-section" aria-labelledby="ear-course-heading">
        <h3 id="ear-course-heading" className="ear-section-heading">
          {text("course")}
        </h3>
        <ChoiceGroup
          options={EAR_TRAINING_COURSES}
          value={course}
          label={text("courseAria")}
          className="ear-course-options"
          optionClassName="ear-course-option"
          onChoose={props.onCourse}
        >
          {(id) => {
            const Icon = EAR_COURSE_ICONS[id];
            return (
              <>
                <span className="ear-course-icon" aria-hidden="true">
                  <Icon size={20} focusable={false} />
                </span>
                <span className="ear-course-copy">
                  <strong>{ear_course_label(language, id)}</strong>
                  <span>{ear_course_body(language, id)}</span>
                </span>
                {id === props.suggestedCourse ? <span className="ear-badge">{text("recommended")}</span> : null}
              </>
            );
          }}
        </ChoiceGroup>
      </section>

      <section className="ear-recommended-session" data-tour="training-start" aria-labelledby="ear-session-heading">
        <div ref={sessionVisual} className="ear-session-visual" aria-hidden="true">
          <span className="ear-listening-ring" />
          <span className="ear-orbit ear-orbit-inner">
            <EarOrbitLine size={150} dashes={EAR_INNER_TURN_STEPS} />
            <span className="ear-orbit-dot" />
          </span>
          <span className="ear-orbit ear-orbit-outer">
            <EarOrbitLine size={206} dashes={EAR_OUTER_TURN_STEPS} />
            <span className="ear-orbit-dot" />
          </span>
          <span className="ear-session-icon">
            <CourseIcon size={26} focusable={false} />
          </span>
        </div>
        <div className="ear-session-copy">
          <span className="ear-eyebrow">{text("sessionTitle")}</span>
          <h3 id="ear-session-heading" className="ear-session-heading">
            {`${ear_course_label(language, course)} · ${ear_difficulty_label(language, difficulty)}`}
          </h3>
          <p>{text(course === "fundamentals" ? "sessionBody" : "advancedSessionBody")}</p>
          <p className="ear-session-chips">
            <span className="ear-chip">{text("rounds", { count: rounds })}</span>
            <span className="ear-chip">{text("minutes", { count: ear_training_session_minutes(rounds) })}</span>
          </p>
          <UiButton variant="primary" className="ear-start-button" onClick={props.onStart}>
            <Play size={15} aria-hidden="true" focusable={false} />
            {text("start")}
          </UiButton>
        </div>
      </section>

      <section className="ear-difficulty-section" aria-labelledby="ear-difficulty-heading">
        <h3 id="ear-difficulty-heading" className="ear-section-heading">
          {text("difficulty")}
        </h3>
        <ChoiceGroup
          options={EAR_TRAINING_DIFFICULTIES}
          value={difficulty}
          label={text("difficultyAria")}
          className="ear-difficulty-options"
          optionClassName="ear-difficulty-option"
          onChoose={props.onDifficulty}
        >
          {(id) => (
            <>
              <strong>{ear_difficulty_label(language, id)}</strong>
              <span>{ear_difficulty_body(language, id)}</span>
            </>
          )}
        </ChoiceGroup>
      </section>

      <section className="ear-skill-section" aria-labelledby="ear-skill-heading">
        <h3 id="ear-skill-heading" className="ear-section-heading">
          {text("skillMap")}
        </h3>
        <ul className="ear-skill-cards">
          {EAR_TRAINING_COURSE_SKILLS[course].map((skill) => {
            const Icon = EAR_SKILL_ICONS[skill];
            return (
              <li key={skill} className="ear-skill-card" data-skill={skill}>
                <span className="ear-skill-icon" data-skill={skill} aria-hidden="true">
                  <Icon size={17} focusable={false} />
                </span>
                <strong>{ear_skill_label(language, skill)}</strong>
                <span>{ear_skill_body(language, skill)}</span>
              </li>
            );
          })}
        </ul>
      </section>

      <p className="ear-footnote">{text("ephemeral")}</p>
    </section>
  );
}
