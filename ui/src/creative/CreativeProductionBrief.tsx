import type { AppLanguage } from "../types/records";
import type { CreativeDirectionProfile } from "./catalogTypes";
import { pick_localized, translate_creative, type CreativeTextKey } from "./creativeText";
import { tempo_range_text } from "./CreativeResultCards";

export interface CreativeProductionBriefProps {
  language: AppLanguage;
  direction: CreativeDirectionProfile;
}

/** The foundation's production template: bass and arrangement always, four more behind a disclosure. */
export function CreativeProductionBrief({ language, direction }: CreativeProductionBriefProps) {
  const template = direction.production;
  const t = (key: CreativeTextKey) => translate_creative(language, key);
  const row = (key: CreativeTextKey, text: { ru: string; en: string }) => (
    <div key={key} className="creative-brief-row">
      <dt>{t(key)}</dt>
      <dd>{pick_localized(text, language)}</dd>
    </div>
  );
  return (
    <section className="creative-production-brief">
      <header className="creative-production-brief-header">
        <div className="creative-brief-tempo">
          <span>{t("creative.brief.tempo")}</span>
          <strong>{tempo_range_text(direction)}</strong>
          <small>{pick_localized(template.tempo.feel, language)}</small>
        </div>
        <div>
          <h4>{t("creative.brief.title")}</h4>
          <p>{t("creative.brief.body")}</p>
        </div>
      </header>
      <dl className="creative-brief-grid creative-brief-grid--essential">
        {row("creative.brief.bass", template.bass)}
        {row("creative.brief.arrangement", template.arrangement)}
      </dl>
      <details className="creative-brief-more">
        <summary>{t("creative.brief.more")}</summary>
        <dl className="creative-brief-grid">
          {row("creative.brief.groove", template.groove)}
          {row("creative.brief.harmony", template.harmony)}
          {row("creative.brief.instruments", template.instruments)}
          {row("creative.brief.soundDesign", template.soundDesign)}
        </dl>
        <div className="creative-brief-risks">
          <h5>{t("creative.brief.risks")}</h5>
          <ul>
            {template.mixingRisks.map((risk, index) => (
              <li key={index}>{pick_localized(risk, language)}</li>
            ))}
          </ul>
        </div>
      </details>
    </section>
  );
}
