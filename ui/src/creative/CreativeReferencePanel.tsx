import { ArrowUpRight, LoaderCircle } from "lucide-react";
import { useId, useState } from "react";
import { UiButton, UiInlineStatus, UiSegmentedControl } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import type { CreativeBriefResult } from "./briefGenerator";
import { focus_label, pick_localized, platform_label, role_label, translate_creative, type CreativeRole } from "./creativeText";
import { find_creative_direction } from "./directionCatalog";
import { GenreArtwork } from "./GenreArtwork";
import { open_creative_reference_search } from "../api/outside";
import { CREATIVE_REFERENCE_PLATFORMS, default_reference_platform, type CreativeReferencePlatform } from "./referenceSearch";

const ROLES: readonly CreativeRole[] = ["foundation", "influence", "experiment"];

export interface CreativeReferencePanelProps {
  language: AppLanguage;
  result: CreativeBriefResult;
}

/** The listening guide: reference tracks of one role's direction, each opening a search in a music service. */
export function CreativeReferencePanel({ language, result }: CreativeReferencePanelProps) {
  const [role, setRole] = useState<CreativeRole>("foundation");
  const [platform, setPlatform] = useState<CreativeReferencePlatform>(() => default_reference_platform(language));
  const [openingId, setOpeningId] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  const headingId = useId();
  const selectId = useId();

  const recommendation = result.recommendations.find((item) => item.role === role);
  const direction = recommendation ? find_creative_direction(recommendation.directionId) : null;
  if (!direction || direction.referenceCuration.status !== "ready") {
    return null;
  }
  const directionName = pick_localized(direction.name, language);
  const platformName = platform_label(language, platform);

  const openSearch = (trackId: string, searchQuery: string) => {
    setOpeningId(trackId);
    setFailed(false);
    open_creative_reference_search(platform, searchQuery)
      .catch(() => setFailed(true))
      .finally(() => setOpeningId(null));
  };

  return (
    <section className="creative-reference-panel" aria-labelledby={headingId}>
      <header className="creative-reference-header">
        <div className="creative-reference-copy">
          <p className="creative-eyebrow">{translate_creative(language, "creative.references.eyebrow")}</p>
          <h4 id={headingId}>{translate_creative(language, "creative.references.title", { direction: directionName })}</h4>
          <p>{translate_creative(language, "creative.references.body")}</p>
        </div>
        <div className="creative-reference-platform">
          <label htmlFor={selectId}>{translate_creative(language, "creative.references.platform")}</label>
          <select
            id={selectId}
            value={platform}
            onChange={(event) => {
              setPlatform(event.target.value as CreativeReferencePlatform);
              setFailed(false);
            }}
          >
            {CREATIVE_REFERENCE_PLATFORMS.map((item) => (
              <option key={item} value={item}>
                {platform_label(language, item)}
              </option>
            ))}
          </select>
        </div>
      </header>
      <UiSegmentedControl
        className="creative-reference-role-control"
        ariaLabel={translate_creative(language, "creative.references.roles")}
        activeValue={role}
        onChange={(next) => {
          setRole(next);
          setFailed(false);
        }}
        options={ROLES.map((item) => ({ value: item, label: role_label(language, item) }))}
      />
      <div className="creative-reference-list">
        {direction.referenceCuration.tracks.map((track) => {
          const opening = openingId === track.id;
          return (
            <article key={track.id} className="creative-reference-row">
              <div className="creative-reference-track">
                <GenreArtwork directionId={direction.id} className="creative-reference-artwork" />
                <div>
                  <strong>{track.title}</strong>
                  <span>
                    {track.artist}
                    {track.releaseYear !== null ? ` · ${track.releaseYear}` : ""}
                  </span>
                </div>
              </div>
              <div className="creative-reference-focus">
                <span>{translate_creative(language, "creative.references.listenFor")}</span>
                <ul>
                  {track.listenFor.map((goal, index) => (
                    <li key={`${goal.focus}-${index}`}>
                      <strong>{focus_label(language, goal.focus)}:</strong> {pick_localized(goal.note, language)}
                    </li>
                  ))}
                </ul>
              </div>
              <UiButton
                variant="secondary"
                className="creative-reference-find"
                aria-label={`${translate_creative(language, "creative.references.find")} ${track.artist} ${track.title}: ${platformName}`}
                aria-busy={opening || undefined}
                disabled={openingId !== null || !track.preferredSearchPlatforms.includes(platform)}
                onClick={() => openSearch(track.id, track.searchQuery)}
              >
                {opening ? (
                  <LoaderCircle aria-hidden="true" size={16} className="creative-reference-spinner" />
                ) : (
                  <ArrowUpRight aria-hidden="true" size={16} />
                )}
                {translate_creative(language, opening ? "creative.references.opening" : "creative.references.find")}
              </UiButton>
            </article>
          );
        })}
      </div>
      {failed ? (
        <UiInlineStatus tone="danger">{translate_creative(language, "creative.references.error")}</UiInlineStatus>
      ) : null}
    </section>
  );
}
