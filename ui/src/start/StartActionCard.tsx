import { ArrowLeftRight, ArrowRight, AudioWaveform, Compass, Ear, ListChecks, type LucideIcon } from "lucide-react";
import { useRef } from "react";
import { translate } from "../i18n/translate";
import { useCssVariable } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import { StartActionVisual } from "./StartActionVisual";
import type { StartAction, StartActionId } from "./startActions";

const ICONS: Record<StartActionId, LucideIcon> = {
  direction: Compass,
  production: ListChecks,
  check: AudioWaveform,
  compare: ArrowLeftRight,
  training: Ear,
};

export interface StartActionCardProps {
  action: StartAction;
  index: number;
  language: AppLanguage;
  onChoose: (id: StartActionId) => void;
}

/** One task card; its position staggers its entrance. */
export function StartActionCard({ action, index, language, onChoose }: StartActionCardProps) {
  const ref = useRef<HTMLButtonElement>(null);
  useCssVariable(ref, "--start-action-index", String(index));
  const title = translate(language, action.title);
  const Icon = ICONS[action.id];
  return (
    <button
      ref={ref}
      type="button"
      className="start-action"
      data-action={action.id}
      data-tour={`start-${action.id}`}
      aria-label={`${title}. ${translate(language, action.body)} ${translate(language, action.outcome)}`}
      onClick={() => onChoose(action.id)}
    >
      <StartActionVisual kind={action.visual} />
      <span className="start-action-copy">
        <span className="start-action-icon" aria-hidden="true">
          <Icon size={18} focusable={false} />
        </span>
        <strong>{title}</strong>
        <small>{translate(language, action.outcome)}</small>
      </span>
      <span className="start-action-command">
        <span>{translate(language, action.action)}</span>
        <ArrowRight size={16} aria-hidden="true" focusable={false} />
      </span>
    </button>
  );
}
