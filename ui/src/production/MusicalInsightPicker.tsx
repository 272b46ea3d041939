import { AudioWaveform } from "lucide-react";
import { pick_localized } from "../i18n/feature";
import type { AppLanguage, MusicalInsightSelection } from "../types/records";
import { production_plan_text, type ProductionPlanTextKey } from "./productionPlanText";
import { derive_musical_style_cue, type MusicalInsightContext } from "./styleCues";

export interface MusicalInsightPickerProps {
  language: AppLanguage;
  context: MusicalInsightContext;
  selection: MusicalInsightSelection | null;
  onChange: (selection: MusicalInsightSelection) => void;
}

/** The style cues measured on the final version; a selection made on another history entry counts as none. */
export function MusicalInsightPicker({ language, context, selection, onChange }: MusicalInsightPickerProps) {
  const text = (key: ProductionPlanTextKey) => production_plan_text(language, key);
  const options = derive_musical_style_cue(context.musicalAnalysis, language);
  if (options.length === 0) return null;
  const current = selection !== null && selection.sourceHistoryEntryId === context.sourceHistoryEntryId ? selection : null;
  const chosen = current ? options.find((option) => option.id === current.styleCueId) ?? null : null;
  return (
    <section className="production-musical-insight">
      <header>
        <span className="production-musical-mark" aria-hidden="true">
          <AudioWaveform size={20} />
        </span>
        <div>
          <p className="production-eyebrow">{text("insightEyebrow")}</p>
          <h3>{text("insightTitle")}</h3>
          <p>{text("insightBody")}</p>
          <small className="production-musical-source" title={context.sourceFileName}>
            {text("insightSource")}: {context.sourceFileName}
          </small>
        </div>
      </header>
      <div className="production-musical-cues" role="group" aria-label={text("insightChoose")}>
        {options.map((option) => (
          <button
            key={option.id}
            type="button"
            className="production-musical-cue"
            aria-pressed={chosen?.id === option.id}
            data-selected={chosen?.id === option.id}
            onClick={() => onChange({ sourceHistoryEntryId: context.sourceHistoryEntryId, styleCueId: option.id })}
          >
            <span className="production-musical-dot" aria-hidden="true" />
            <strong>{pick_localized(option.title, language)}</strong>
            <span>{option.reason}</span>
          </button>
        ))}
      </div>
      {chosen ? (
        <dl className="production-musical-templates">
          <div>
            <dt>{text("insightArrangement")}</dt>
            <dd>{pick_localized(chosen.arrangementTemplate, language)}</dd>
          </div>
          <div>
            <dt>{text("insightDrums")}</dt>
            <dd>{pick_localized(chosen.drumTemplate, language)}</dd>
          </div>
        </dl>
      ) : (
        <p className="production-musical-prompt">{text("insightChoose")}</p>
      )}
    </section>
  );
}
