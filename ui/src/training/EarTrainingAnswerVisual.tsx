import { useRef } from "react";
import { useCssVariable } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import { ear_answer_picture } from "./answerVisual";
import type { EarTrainingRound } from "./exercises";
import { EAR_SKILL_ICONS } from "./icons";
import { ear_answer_label, ear_lab_text } from "./texts";

function Bar({ name, value, index }: { name: string; value: string; index: number }) {
  const ref = useRef<HTMLSpanElement>(null);
  useCssVariable(ref, name, value);
  useCssVariable(ref, "--ear-bar-index", String(index));
  return <span ref={ref} className="ear-visual-bar" />;
}

function Dot({ percent }: { percent: number }) {
  const ref = useRef<HTMLSpanElement>(null);
  useCssVariable(ref, "--ear-pan-position", `${percent}%`);
  return <span ref={ref} className="ear-visual-pan-dot" />;
}

/** The picture of what B did, hidden from screen readers (the explanation says it in words). */
export function EarTrainingAnswerVisual({ round, language }: { round: EarTrainingRound; language: AppLanguage }) {
  const picture = ear_answer_picture(round);
  const text = (key: Parameters<typeof ear_lab_text>[1]) => ear_lab_text(language, key);
  if (picture.kind === "eq") {
    return (
      <div className="ear-result-visual" data-visual="eq" data-skill={round.skill} aria-hidden="true">
        <span className="ear-visual-label">{text("visualLow")}</span>
        <span className="ear-visual-bars">
          {picture.offsetsPx.map((offset, index) => (
            <Bar key={index} index={index} name="--ear-bar-offset" value={`${-offset}px`} />
          ))}
        </span>
        <span className="ear-visual-label">{text("visualHigh")}</span>
      </div>
    );
  }
  if (picture.kind === "gain") {
    return (
      <div className="ear-result-visual" data-visual="gain" data-skill={round.skill} aria-hidden="true">
        {picture.heightsPercent.map((height, index) => (
          <span key={index} className="ear-visual-gain">
            <span className="ear-visual-gain-track">
              <Bar index={index} name="--ear-bar-height" value={`${height}%`} />
            </span>
            <span className="ear-visual-label">{text(index === 0 ? "visualBefore" : "visualAfter")}</span>
          </span>
        ))}
      </div>
    );
  }
  if (picture.kind === "pan") {
    return (
      <div className="ear-result-visual" data-visual="pan" data-skill={round.skill} aria-hidden="true">
        <span className="ear-visual-pan-line">
          <Dot percent={picture.dotPercent} />
        </span>
        <span className="ear-visual-pan-labels">
          <span>{text("visualLeft")}</span>
          <span>{text("visualCenter")}</span>
          <span>{text("visualRight")}</span>
        </span>
      </div>
    );
  }
  const Icon = EAR_SKILL_ICONS[round.skill];
  return (
    <div className="ear-result-visual" data-visual="bars" data-skill={round.skill} aria-hidden="true">
      <Icon className="ear-visual-icon" size={18} focusable={false} />
      <span className="ear-visual-bars">
        {picture.heightsPercent.map((height, index) => (
          <Bar key={index} index={index} name="--ear-bar-height" value={`${height}%`} />
        ))}
      </span>
      <span className="ear-visual-label">{ear_answer_label(language, round.correctAnswerId)}</span>
    </div>
  );
}
