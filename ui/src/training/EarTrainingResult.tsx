import { RotateCcw, SlidersHorizontal } from "lucide-react";
import { useRef } from "react";
import { UiButton, UiInlineStatus, useCssVariable, useViewFocus } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import type { EarTrainingSkillKind } from "./exercises";
import { EAR_SKILL_ICONS } from "./icons";
import type { EarTrainingSessionSummary } from "./progress";
import { ear_lab_text, ear_skill_label } from "./texts";

export type EarTrainingSaveState = "idle" | "saving" | "saved" | "error";

export interface EarTrainingResultProps {
  language: AppLanguage;
  summary: EarTrainingSessionSummary;
  saveState: EarTrainingSaveState;
  onRestart: () => void;
  onChangeDifficulty: () => void;
}

const percent = (fraction: number) => Math.round(fraction * 100);

function ScoreRing({ value }: { value: number }) {
  const ref = useRef<HTMLDivElement>(null);
  useCssVariable(ref, "--ear-score", String(value));
  return (
    <div ref={ref} className="ear-score-ring">
      <svg viewBox="0 0 120 120" aria-hidden="true" focusable="false">
        <circle className="ear-score-track" cx="60" cy="60" r="52" pathLength={100} />
        <circle className="ear-score-value" cx="60" cy="60" r="52" pathLength={100} />
      </svg>
      <span className="ear-score-text">{`${value}%`}</span>
    </div>
  );
}

function SkillTile({ language, skill, accuracy }: { language: AppLanguage; skill: EarTrainingSkillKind; accuracy: number }) {
  const ref = useRef<HTMLLIElement>(null);
  useCssVariable(ref, "--ear-skill-accuracy", `${percent(accuracy)}%`);
  const Icon = EAR_SKILL_ICONS[skill];
  return (
    <li ref={ref} className="ear-result-skill" data-skill={skill}>
      <span className="ear-result-skill-head">
        <span className="ear-skill-icon" data-skill={skill} aria-hidden="true">
          <Icon size={16} focusable={false} />
        </span>
        <strong>{ear_skill_label(language, skill)}</strong>
      </span>
      <span className="ear-result-skill-bar" aria-hidden="true">
        <span />
      </span>
      <span className="ear-result-skill-value">{ear_lab_text(language, "accuracy", { value: percent(accuracy) })}</span>
    </li>
  );
}

const SAVE_STATUS = {
  saving: { key: "progressSaving", tone: "info" },
  saved: { key: "progressSaved", tone: "success" },
  error: { key: "progressSaveError", tone: "danger" },
} as const;

export function EarTrainingResult({ language, summary, saveState, onRestart, onChangeDifficulty }: EarTrainingResultProps) {
  const text = (key: Parameters<typeof ear_lab_text>[1], values?: Parameters<typeof ear_lab_text>[2]) =>
    ear_lab_text(language, key, values);
  const status = saveState === "idle" ? null : SAVE_STATUS[saveState];
  const rootRef = useRef<HTMLElement>(null);
  useViewFocus(rootRef, "result");
  return (
    <section ref={rootRef} className="ear-training-workspace ear-result-workspace" aria-label={text("aria")}>
      <div className="ear-session-result">
        <ScoreRing value={percent(summary.accuracy)} />
        <div className="ear-result-copy">
          <span className="ear-eyebrow">{text("resultEyebrow")}</span>
          <h2 className="ear-title">{text("resultTitle", { correct: summary.correct, total: summary.total })}</h2>
          <p className="ear-subtitle">{text("resultBody")}</p>
          {status ? <UiInlineStatus tone={status.tone}>{text(status.key)}</UiInlineStatus> : null}
        </div>
      </div>
      <ul className="ear-result-skills">
        {summary.bySkill.map((entry) => (
          <SkillTile key={entry.skill} language={language} skill={entry.skill} accuracy={entry.accuracy} />
        ))}
      </ul>
      <div className="ear-result-actions">
        <UiButton variant="primary" onClick={onRestart}>
          <RotateCcw size={15} aria-hidden="true" focusable={false} />
          {text("restart")}
        </UiButton>
        <UiButton variant="secondary" onClick={onChangeDifficulty}>
          <SlidersHorizontal size={15} aria-hidden="true" focusable={false} />
          {text("changeDifficulty")}
        </UiButton>
      </div>
    </section>
  );
}
