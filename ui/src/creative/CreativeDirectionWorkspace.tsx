// The creative-direction workspace: intro, taste preferences, the seven-step questionnaire and the
// results, with groove previews, surprise draws and saving of each new brief to its host.
import { ArrowLeft, ArrowRight, Compass, Heart, LoaderCircle, Pause, Play, SlidersHorizontal, Trash2, WandSparkles } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { UiButton, UiIconButton, UiInlineStatus, UiNamedText, UiSegmentedControl } from "../shell/kit";
import type { AppLanguage, CreativeBriefDraft } from "../types/records";
import {
  generate_creative_brief,
  generate_creative_brief_excluding,
  restore_creative_brief,
  to_creative_brief_draft,
  type CreativeBriefResult,
} from "./briefGenerator";
import type { CreativeFacetId } from "./catalogTypes";
import { CreativeDirectionResults, type CreativeResultMode } from "./CreativeDirectionResults";
import { CreativeOptionGraphic } from "./CreativeOptionGraphic";
import { CreativeSaveStatus } from "./CreativeSaveStatus";
import { pick_localized, translate_creative, type CreativeTextKey } from "./creativeText";
import { CreativeDirectionCatalog, find_creative_direction } from "./directionCatalog";
import { suggest_facet_options } from "./facetSuggestion";
import { GenreArtwork } from "./GenreArtwork";
import {
  clear_preference_profile,
  load_preference_profile,
  save_preference_profile,
  type CreativeExploration,
  type CreativePreferenceProfile,
} from "./preferenceProfile";
import { CreativeQuestionnaire } from "./questionnaire";
import {
  answers_from_selection,
  apply_facet_suggestion,
  can_select_facet_option,
  empty_questionnaire_selection,
  is_facet_complete,
  select_facet_option,
  selection_from_answers,
  trim_single_choice_facets,
  type CreativeQuestionnaireSelection,
} from "./questionnaireSelection";
import type { CreativePersistenceMode } from "./saveStatus";
import { draw_surprise_answers } from "./surpriseDraw";
import {
  MAX_FAVOURITES,
  preferences_start,
  reroll_request,
  step_after_back,
  step_after_next,
  toggle_favourite,
} from "./creativeFlow";
import { useBriefSaving } from "./useBriefSaving";
import { useGroovePreview } from "./useGroovePreview";
import { useIdeaDraw } from "./useIdeaDraw";

export { CreativeDirectionResults } from "./CreativeDirectionResults";

/** The questionnaire's steps: the catalog's facet order with contexts before instruments. */
export const CREATIVE_QUESTION_ORDER: readonly CreativeFacetId[] = [
  "moods",
  "energies",
  "grooves",
  "densities",
  "vocals",
  "contexts",
  "instruments",
];

export { CREATIVE_DRAW_DELAY_MS } from "./useIdeaDraw";
const MAX_INSTRUMENTS = 4;
const GALLERY = ["trap-drill", "pop", "lofi-chill", "ambient-cinematic"];

type WorkspaceView = "intro" | "preferences" | "questionnaire" | "results";

export interface CreativeDirectionWorkspaceProps {
  language: AppLanguage;
  projectName: string;
  initialBrief: CreativeBriefDraft | null;
  persistenceMode?: CreativePersistenceMode;
  onSave?: (brief: CreativeBriefDraft | null) => Promise<unknown>;
  onBriefChange?: (brief: CreativeBriefDraft | null) => void;
  onRequestSaveToProject?: () => void;
  /** The result gives way to the questions: what a caller offered to save of it is no longer shown. */
  onEditAnswers?: () => void;
}

export function CreativeDirectionWorkspace({
  language,
  projectName,
  initialBrief,
  persistenceMode = "project",
  onSave,
  onBriefChange,
  onRequestSaveToProject,
  onEditAnswers,
}: CreativeDirectionWorkspaceProps) {
  const t = (key: CreativeTextKey, values?: Record<string, string | number>) => translate_creative(language, key, values);
  const [restored] = useState(() => restore_creative_brief(initialBrief)); // read once, when created
  const [view, setView] = useState<WorkspaceView>(restored ? "results" : "intro");
  const [step, setStep] = useState(0);
  const [selection, setSelection] = useState<CreativeQuestionnaireSelection>(() =>
    restored ? selection_from_answers(restored.answers) : empty_questionnaire_selection(),
  );
  const [result, setResult] = useState<CreativeBriefResult | null>(restored);
  const [mode, setMode] = useState<CreativeResultMode>("guided");
  const [profile, setProfile] = useState<CreativePreferenceProfile | null>(() => load_preference_profile());
  const [favourites, setFavourites] = useState<string[]>(() => profile?.favoriteDirectionIds?.slice() ?? []);
  const [exploration, setExploration] = useState<CreativeExploration>(() => profile?.exploration ?? "balanced");
  const headingRef = useRef<HTMLHeadingElement>(null);
  const saving = useBriefSaving(initialBrief, restored !== null, persistenceMode, onSave, onBriefChange);
  const { saveState, briefHandedOver, persist, markStale } = saving;
  const draw = useIdeaDraw();
  const generating = draw.generating;
  const grooves = useGroovePreview();
  const { playingGroove, rhythmError, togglePreview } = grooves;

  // Focus and scroll to the heading of the view on screen (the intro takes no focus); another idea is a
  // new result in the same view, and its heading, with the new direction's name below it, comes into view too.
  useEffect(() => {
    if (view === "intro") return undefined;
    const frame = requestAnimationFrame(() => {
      const heading = headingRef.current;
      if (!heading) return;
      heading.closest(".creative-direction")?.scrollIntoView?.({ block: "start", behavior: "auto" });
      heading.focus({ preventScroll: true });
    });
    return () => cancelAnimationFrame(frame);
  }, [view, step, result]);

  const drawIdea = (drawProfile: CreativePreferenceProfile, excluded: readonly string[]) =>
    draw.start(saving.isSaving(), () => {
      const drawn = draw_surprise_answers(Math.random(), {
        preferenceProfile: drawProfile,
        excludeDirectionIds: excluded,
      });
      const answers = answers_from_selection(drawn);
      if (!answers) return;
      const next = excluded.length > 0 ? generate_creative_brief_excluding(answers, excluded) : generate_creative_brief(answers);
      setSelection(drawn);
      setResult(next);
      setMode("random");
      setView("results");
      persist(to_creative_brief_draft(next));
    });

  const openPreferences = () => {
    const start = preferences_start(profile, result);
    setFavourites(start.favourites);
    setExploration(start.exploration);
    setView("preferences");
  };

  const generateFromIntro = () => {
    if (profile) {
      drawIdea(profile, []);
    } else {
      setFavourites([]);
      setExploration("balanced");
      setView("preferences");
    }
  };

  const saveAndGenerate = () => {
    const next: CreativePreferenceProfile = { version: 1, favoriteDirectionIds: favourites.slice(), exploration };
    save_preference_profile(next);
    setProfile(next);
    drawIdea(next, []);
  };

  const reroll = () => {
    const request = reroll_request(profile, result);
    if (request) drawIdea(request.profile, request.excluded);
  };

  const restart = () => {
    draw.stop();
    grooves.stopAll();
    setSelection(empty_questionnaire_selection());
    setStep(0);
    setResult(null);
    setMode("guided");
    setView("intro");
    persist(null);
  };

  const editAnswers = () => {
    setSelection((current) => trim_single_choice_facets(current));
    setStep(0);
    setMode("guided");
    setView("questionnaire");
    onEditAnswers?.();
  };

  const next = () => {
    const after = step_after_next(step, CREATIVE_QUESTION_ORDER.length);
    if (after.kind === "step") {
      setStep(after.step);
      return;
    }
    const answers = answers_from_selection(selection);
    if (!answers) return;
    const brief = generate_creative_brief(answers);
    setResult(brief);
    setMode("guided");
    setView("results");
    persist(to_creative_brief_draft(brief));
  };

  const back = () => {
    const after = step_after_back(step);
    if (after.kind === "intro") setView("intro");
    else setStep(after.step);
  };

  if (view === "results" && result) {
    const foundationId = result.recommendations[0]?.directionId ?? "none";
    return (
      <CreativeDirectionResults
        key={foundationId}
        language={language}
        result={result}
        mode={mode}
        headingRef={headingRef}
        saveState={saveState}
        persistenceMode={persistenceMode}
        isGeneratingIdea={generating}
        onRetrySave={saving.retry}
        onEdit={editAnswers}
        onReroll={reroll}
        onEditPreferences={openPreferences}
        onRequestSaveToProject={persistenceMode === "standalone" && briefHandedOver ? onRequestSaveToProject : undefined}
        onRestart={restart}
      />
    );
  }

  if (view === "preferences") {
    const toggleFavourite = (id: string) => setFavourites((current) => toggle_favourite(current, id));
    const explanation: Record<CreativeExploration, CreativeTextKey> = {
      familiar: "creative.preferences.familiarBody",
      balanced: "creative.preferences.balancedBody",
      surprising: "creative.preferences.surprisingBody",
    };
    return (
      <section className="creative-direction creative-preferences" aria-label={t("creative.aria")}>
        <header className="creative-preferences-header">
          <p className="creative-eyebrow">{t("creative.preferences.eyebrow")}</p>
          <h3 ref={headingRef} tabIndex={-1}>
            {t("creative.preferences.title")}
          </h3>
          <p>{t("creative.preferences.body")}</p>
        </header>
        <fieldset className="creative-preference-grid">
          <legend>{t("creative.preferences.selection")}</legend>
          {CreativeDirectionCatalog.directions.map((direction) => {
            const selected = favourites.includes(direction.id);
            const disabled = !selected && favourites.length >= MAX_FAVOURITES;
            return (
              <label key={direction.id} className="creative-preference-option" data-selected={selected} data-disabled={disabled}>
                <input type="checkbox" checked={selected} disabled={disabled} onChange={() => toggleFavourite(direction.id)} />
                <GenreArtwork directionId={direction.id} />
                <span>{pick_localized(direction.name, language)}</span>
              </label>
            );
          })}
        </fieldset>
        <div className="creative-exploration-control">
          <span className="creative-exploration-label">{t("creative.preferences.exploration")}</span>
          <p aria-live="polite">{t(explanation[exploration])}</p>
          <UiSegmentedControl
            className="creative-exploration-segments"
            ariaLabel={t("creative.preferences.exploration")}
            activeValue={exploration}
            onChange={setExploration}
            options={[
              { value: "familiar", label: t("creative.preferences.familiar") },
              { value: "balanced", label: t("creative.preferences.balanced") },
              { value: "surprising", label: t("creative.preferences.surprising") },
            ]}
          />
        </div>
        <footer className="creative-preferences-actions">
          <span aria-live="polite">{t("creative.preferences.count", { count: favourites.length })}</span>
          <UiButton variant="ghost" disabled={generating} onClick={() => setView(result ? "results" : "intro")}>
            <ArrowLeft aria-hidden="true" size={16} />
            {t("creative.back")}
          </UiButton>
          <UiButton variant="primary" disabled={favourites.length === 0 || generating} onClick={saveAndGenerate}>
            {generating ? (
              <LoaderCircle aria-hidden="true" size={16} className="creative-reference-spinner" />
            ) : (
              <WandSparkles aria-hidden="true" size={16} />
            )}
            {t(generating ? "creative.intro.randomGenerating" : "creative.preferences.save")}
          </UiButton>
        </footer>
      </section>
    );
  }

  if (view === "questionnaire") {
    const facet = CREATIVE_QUESTION_ORDER[step];
    const question = CreativeQuestionnaire[facet];
    const multi = facet === "instruments";
    const suggestion = suggest_facet_options(selection, facet);
    const suggestedDirection = suggestion ? find_creative_direction(suggestion.directionId) : null;
    const suggested = suggestion && suggestedDirection ? suggestion.optionIds : [];
    const progress = t("creative.progress", { current: step + 1, total: CREATIVE_QUESTION_ORDER.length });
    const questionText = pick_localized(question.question, language);
    const chosen = selection[facet] ?? [];
    const choose = (optionId: string) => {
      setSelection((current) => select_facet_option(current, facet, optionId));
      markStale();
    };
    return (
      <section className="creative-direction creative-questionnaire" aria-label={t("creative.aria")}>
        <header className="creative-questionnaire-header">
          <div>
            <p className="creative-eyebrow">{progress}</p>
            <h3 ref={headingRef} tabIndex={-1}>
              {questionText}
            </h3>
            <p>{pick_localized(question.hint, language)}</p>
          </div>
          <em className="creative-step-rule">
            {multi ? t("creative.selection.multi", { min: 1, max: MAX_INSTRUMENTS }) : t("creative.selection.single")}
          </em>
        </header>
        <progress className="creative-progress" max={CREATIVE_QUESTION_ORDER.length} value={step + 1} aria-label={progress} />
        {suggestion && suggestedDirection ? (
          <div className="creative-step-assist">
            <WandSparkles aria-hidden="true" size={18} />
            <div>
              <strong>{t("creative.selection.assist", { direction: pick_localized(suggestedDirection.name, language) })}</strong>
              <span>
                {question.options
                  .filter((option) => suggested.includes(option.id))
                  .map((option) => pick_localized(option.label, language))
                  .join(" · ")}
              </span>
            </div>
            <UiButton
              variant="ghost"
              onClick={() => {
                setSelection((current) => apply_facet_suggestion(current, facet, suggestion.optionIds));
                markStale();
              }}
            >
              {t("creative.selection.useSuggestion")}
            </UiButton>
          </div>
        ) : null}
        <fieldset className="creative-option-list">
          <legend className="visually-hidden">{questionText}</legend>
          {question.options.map((option) => {
            const selected = chosen.includes(option.id);
            const disabled = !selected && !can_select_facet_option(selection, facet, option.id);
            const label = pick_localized(option.label, language);
            const playing = playingGroove === option.id;
            const previewText = t(playing ? "creative.rhythm.stop" : "creative.rhythm.play");
            return (
              <div key={option.id} className="creative-option-shell" data-selected={selected} data-disabled={disabled}>
                <label className="creative-option">
                  <input
                    type={multi ? "checkbox" : "radio"}
                    name={`creative-${facet}`}
                    value={option.id}
                    checked={selected}
                    disabled={disabled}
                    onChange={() => choose(option.id)}
                  />
                  <CreativeOptionGraphic facet={facet} optionId={option.id} />
                  <span className="creative-option-text">
                    <strong>{label}</strong>
                    <small>{pick_localized(option.description, language)}</small>
                    {suggested.includes(option.id) ? <em>{t("creative.selection.recommended")}</em> : null}
                  </span>
                </label>
                {facet === "grooves" ? (
                  <button
                    type="button"
                    className="creative-rhythm-preview"
                    title={previewText}
                    aria-label={`${previewText}: ${label}`}
                    data-playing={playing}
                    onClick={() => togglePreview(option.id)}
                  >
                    {playing ? <Pause aria-hidden="true" size={16} /> : <Play aria-hidden="true" size={16} />}
                  </button>
                ) : null}
              </div>
            );
          })}
        </fieldset>
        {facet === "grooves" && rhythmError ? <UiInlineStatus tone="danger">{t("creative.rhythm.error")}</UiInlineStatus> : null}
        <footer className="creative-questionnaire-footer">
          <span aria-live="polite">{t("creative.selection.count", { count: chosen.length, max: multi ? MAX_INSTRUMENTS : 1 })}</span>
          <UiButton variant="ghost" onClick={back}>
            <ArrowLeft aria-hidden="true" size={16} />
            {t("creative.back")}
          </UiButton>
          <UiButton variant="primary" disabled={!is_facet_complete(selection, facet)} onClick={next}>
            {t(step === CREATIVE_QUESTION_ORDER.length - 1 ? "creative.showResults" : "creative.next")}
            <ArrowRight aria-hidden="true" size={16} />
          </UiButton>
        </footer>
      </section>
    );
  }

  const busy = generating || saveState === "saving";
  const favouriteNames = (profile?.favoriteDirectionIds ?? [])
    .map((id) => find_creative_direction(id))
    .filter((direction) => direction !== null)
    .map((direction) => pick_localized(direction.name, language))
    .join(" · ");
  return (
    <section className="creative-direction creative-intro" aria-label={t("creative.aria")}>
      <header className="creative-intro-lead">
        <span className="creative-intro-mark" aria-hidden="true">
          <Compass size={28} />
        </span>
        <div className="creative-intro-copy">
          <p className="creative-eyebrow">{t("creative.intro.eyebrow")}</p>
          <h3>
            {persistenceMode === "standalone"
              ? t("creative.intro.standaloneTitle")
              : <UiNamedText text={t("creative.intro.title")} names={{ project: projectName }} />}
          </h3>
          <p>{t("creative.intro.body")}</p>
        </div>
        <CreativeSaveStatus
          language={language}
          saveState={saveState}
          persistenceMode={persistenceMode}
          onRetry={saving.retry}
        />
      </header>
      <div className="creative-intro-gallery" aria-hidden="true">
        {GALLERY.map((id) => {
          const direction = find_creative_direction(id);
          return direction ? (
            <figure key={id}>
              <GenreArtwork directionId={id} />
              <figcaption>{pick_localized(direction.name, language)}</figcaption>
            </figure>
          ) : null;
        })}
      </div>
      {profile ? (
        <div className="creative-preference-summary">
          <Heart aria-hidden="true" size={16} />
          <span>{t("creative.profile.summary", { directions: favouriteNames })}</span>
          <UiButton variant="ghost" onClick={openPreferences}>
            <SlidersHorizontal aria-hidden="true" size={16} />
            {t("creative.profile.edit")}
          </UiButton>
          <UiIconButton
            variant="ghost"
            className="creative-profile-clear"
            aria-label={t("creative.profile.clear")}
            title={t("creative.profile.clear")}
            onClick={() => {
              clear_preference_profile();
              setProfile(null);
              setFavourites([]);
              setExploration("balanced");
            }}
          >
            <Trash2 aria-hidden="true" size={16} />
          </UiIconButton>
        </div>
      ) : null}
      <div className="creative-intro-paths">
        <article className="creative-path" data-path="guided">
          <Compass aria-hidden="true" size={22} className="creative-path-icon" />
          <h4>{t("creative.intro.guidedTitle")}</h4>
          <p>{t("creative.intro.guidedBody")}</p>
          <UiButton variant="primary" disabled={busy} onClick={() => setView("questionnaire")}>
            {t("creative.intro.start")}
          </UiButton>
        </article>
        <article className="creative-path" data-path="random">
          <h4>{t("creative.intro.randomTitle")}</h4>
          <p>{t("creative.intro.randomBody")}</p>
          <UiButton variant="secondary" className="creative-random-button" aria-live="polite" disabled={busy} onClick={generateFromIntro}>
            <WandSparkles aria-hidden="true" size={16} data-spinning={generating} />
            {t(generating ? "creative.intro.randomGenerating" : "creative.intro.randomAction")}
          </UiButton>
        </article>
      </div>
    </section>
  );
}

export default CreativeDirectionWorkspace;
