import { Compass, Drum, Gauge, GitBranch, Mic, Sparkles } from "lucide-react";
import type { AppLanguage } from "../types/records";
import type { CreativeRecommendation } from "./briefGenerator";
import type { CreativeDirectionProfile } from "./catalogTypes";
import {
  facet_label,
  pick_localized,
  role_advice,
  role_label,
  strength_label,
  translate_creative,
  type CreativeRole,
} from "./creativeText";
import { find_creative_direction } from "./directionCatalog";
import { GenreArtwork } from "./GenreArtwork";

export function tempo_range_text(direction: CreativeDirectionProfile): string {
  const tempo = direction.production.tempo;
  return `${tempo.minBpm}-${tempo.maxBpm} BPM`;
}

function subgenre_name(direction: CreativeDirectionProfile, subgenreId: string | null, language: AppLanguage): string {
  const subgenre = subgenreId ? direction.subgenres.find((item) => item.id === subgenreId) : undefined;
  return subgenre ? pick_localized(subgenre.name, language) : translate_creative(language, "creative.result.noSubgenre");
}

const ROLE_ICONS = { foundation: Compass, influence: GitBranch, experiment: Sparkles } as const;

export interface CreativeCardProps {
  language: AppLanguage;
  recommendation: CreativeRecommendation;
}

/** The foundation direction with its quick start; left out when its direction is not in the catalog. */
export function CreativeFoundationCard({ language, recommendation }: CreativeCardProps) {
  const direction = find_creative_direction(recommendation.directionId);
  if (!direction) return null;
  const template = direction.production;
  const rows = [
    { icon: Gauge, label: translate_creative(language, "creative.brief.tempo"), value: tempo_range_text(direction) },
    { icon: Drum, label: translate_creative(language, "creative.brief.drums"), value: pick_localized(template.drums, language) },
    { icon: Mic, label: translate_creative(language, "creative.brief.vocal"), value: pick_localized(template.vocal, language) },
  ];
  return (
    <article className="creative-foundation-result">
      <div className="creative-foundation-visual">
        <GenreArtwork directionId={direction.id} />
        <span className="creative-foundation-label">
          <Sparkles aria-hidden="true" size={14} />
          {role_label(language, "foundation")}
        </span>
      </div>
      <div className="creative-foundation-content">
        <header>
          <span className="creative-result-strength">{strength_label(language, recommendation.matchStrength)}</span>
          <h4>{pick_localized(direction.name, language)}</h4>
          <p className="creative-result-subgenre">{subgenre_name(direction, recommendation.subgenreId, language)}</p>
          <p>{pick_localized(direction.fitHint, language)}</p>
        </header>
        <div className="creative-quick-start">
          <h5>{translate_creative(language, "creative.results.quickStart")}</h5>
          {rows.map(({ icon: Icon, label, value }) => (
            <div key={label} className="creative-quick-start-row">
              <Icon aria-hidden="true" size={16} />
              <span>{label}</span>
              <span>{value}</span>
            </div>
          ))}
        </div>
      </div>
    </article>
  );
}

/** An alternative direction with the reasons for it. */
export function CreativeResultCard({ language, recommendation }: CreativeCardProps) {
  const direction = find_creative_direction(recommendation.directionId);
  if (!direction) return null;
  const role = recommendation.role as CreativeRole;
  const RoleIcon = ROLE_ICONS[role] ?? Sparkles;
  const facets = (ids: readonly string[]) => ids.map((id) => facet_label(language, id)).join(" · ");
  return (
    <article className="creative-result-card" data-role={role}>
      <GenreArtwork directionId={direction.id} className="creative-result-card-artwork" />
      <header className="creative-result-card-header">
        <span className="creative-result-role">
          <RoleIcon aria-hidden="true" size={14} />
          {role_label(language, role)}
        </span>
        <span className="creative-result-strength">{strength_label(language, recommendation.matchStrength)}</span>
      </header>
      <div className="creative-result-title">
        <h4>{pick_localized(direction.name, language)}</h4>
        <span>{subgenre_name(direction, recommendation.subgenreId, language)}</span>
      </div>
      <p>{pick_localized(direction.summary, language)}</p>
      <p className="creative-result-advice">{role_advice(language, role)}</p>
      <dl className="creative-result-reasons">
        <div>
          <dt>{translate_creative(language, "creative.result.matched")}</dt>
          <dd>{facets(recommendation.matchedFacets)}</dd>
        </div>
        {recommendation.tradeoffFacets.length > 0 ? (
          <div>
            <dt>{translate_creative(language, "creative.result.tradeoff")}</dt>
            <dd>{facets(recommendation.tradeoffFacets)}</dd>
          </div>
        ) : null}
        {recommendation.contrastWithFoundation.length > 0 ? (
          <div>
            <dt>{translate_creative(language, "creative.result.contrast")}</dt>
            <dd>{facets(recommendation.contrastWithFoundation)}</dd>
          </div>
        ) : null}
      </dl>
    </article>
  );
}
