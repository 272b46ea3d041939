import { ArrowLeft, Sparkles, X } from "lucide-react";
import { useEffect, useLayoutEffect, useRef } from "react";
import { section_title, translate } from "../i18n/translate";
import type { AppLanguage } from "../types/records";
import { UiButton, UiIconButton, useCssVariable, useViewFocus } from "./kit";
import { trap_tab } from "./focus";
import { coachmark_position } from "./coachmarkPosition";
import { current_tour_step, step_offers_back, tour_steps, type OnboardingState, type TourMode } from "./onboarding";
import { ROUTE_SECTIONS, section_icon } from "./sections";
import { HALO_EDGES, halo_pulses, still_halo_motion, tour_halo_motion } from "./tourHaloMotion";
import { STEP_DESCRIPTION_ID, useTourAnchor } from "./useTourAnchor";
import { useCoachmarkHeight } from "./useCoachmarkHeight";
import { useSteppedMotion } from "./useSteppedMotion";

export interface OnboardingLayerProps {
  state: OnboardingState;
  language: AppLanguage;
  reduceMotion: boolean;
  onStartFirstTrack: () => void;
  onStartOverview: () => void;
  onNext: () => void;
  onBack: () => void;
  onSkip: () => void;
  onClose: () => void;
}

export function OnboardingLayer(props: OnboardingLayerProps) {
  const { state, onClose } = props;

  useEffect(() => {
    if (state === null) {
      return;
    }
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        onClose();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [state, onClose]);

  if (state === null) {
    return null;
  }
  if (state.kind === "welcome") {
    return <OnboardingWelcome {...props} />;
  }
  return <OnboardingTour {...props} mode={state.mode} stepIndex={state.stepIndex} />;
}

export function OnboardingRoute({
  language,
  activeSection,
  compact = false,
}: {
  language: AppLanguage;
  activeSection: string;
  compact?: boolean;
}) {
  const activeIndex = (ROUTE_SECTIONS as readonly string[]).indexOf(activeSection);
  return (
    <ol className="onboarding-route" data-compact={compact} aria-label={translate(language, "onboarding.routeAria")}>
      {ROUTE_SECTIONS.map((id, index) => {
        const Icon = section_icon(id);
        const state =
          activeIndex < 0 ? "upcoming" : index < activeIndex ? "complete" : index === activeIndex ? "active" : "upcoming";
        const title = section_title(language, id);
        return (
          <li key={id} data-state={state} aria-current={state === "active" ? "step" : undefined} title={title}>
            <span className="onboarding-route-icon" aria-hidden="true">
              <Icon size={15} focusable={false} />
            </span>
            {compact ? null : <span className="onboarding-route-label">{title}</span>}
          </li>
        );
      })}
    </ol>
  );
}

function OnboardingWelcome({ language, onStartFirstTrack, onStartOverview, onClose }: OnboardingLayerProps) {
  const dialogRef = useRef<HTMLDivElement>(null);
  const primaryRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    primaryRef.current?.focus();
    const onKeyDown = (event: KeyboardEvent) => trap_tab(event, dialogRef.current);
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  return (
    <div className="onboarding-welcome-overlay">
      <div
        ref={dialogRef}
        className="onboarding-welcome"
        role="dialog"
        aria-modal="true"
        aria-labelledby="onboarding-welcome-title"
        aria-describedby="onboarding-welcome-body"
      >
        <span className="onboarding-welcome-mark" aria-hidden="true">
          <Sparkles size={20} focusable={false} />
        </span>
        <UiIconButton variant="ghost" className="onboarding-close" aria-label={translate(language, "onboarding.close")} onClick={onClose}>
          <X size={16} aria-hidden="true" focusable={false} />
        </UiIconButton>
        <div className="onboarding-welcome-copy">
          <p className="onboarding-eyebrow">{translate(language, "onboarding.eyebrow")}</p>
          <h2 id="onboarding-welcome-title">{translate(language, "onboarding.welcomeTitle")}</h2>
          <p id="onboarding-welcome-body">{translate(language, "onboarding.welcomeBody")}</p>
        </div>
        <OnboardingRoute language={language} activeSection="home" />
        <div className="onboarding-welcome-actions">
          <UiButton ref={primaryRef} variant="primary" onClick={onStartFirstTrack}>
            {translate(language, "onboarding.checkFirstTrack")}
          </UiButton>
          <UiButton variant="secondary" onClick={onStartOverview}>
            {translate(language, "onboarding.quickOverview")}
          </UiButton>
          <UiButton variant="ghost" onClick={onClose}>
            {translate(language, "onboarding.skip")}
          </UiButton>
        </div>
      </div>
    </div>
  );
}

function OnboardingTour({
  language,
  reduceMotion,
  mode,
  stepIndex,
  onNext,
  onBack,
  onSkip,
  onClose,
}: OnboardingLayerProps & { mode: TourMode; stepIndex: number }) {
  const steps = tour_steps(mode);
  const step = current_tour_step({ mode, stepIndex });
  const index = steps.indexOf(step);
  const manual = step.progression === "manual";
  const [boxes, scrollAnchor] = useTourAnchor(step.anchor, manual, reduceMotion, step.id);
  const rect = boxes?.anchor ?? null;
  const last = index === steps.length - 1;

  const coachRef = useRef<HTMLDivElement>(null);
  const ringRef = useRef<HTMLDivElement>(null);
  const barRef = useRef<HTMLSpanElement>(null);
  const cardHeight = useCoachmarkHeight(coachRef, step.id, language);
  // A step that drops the button the user pressed (Next before a step that waits for an action) keeps
  // the focus in the card until the step moves it to its anchor.
  useViewFocus(coachRef, step.id, "[data-onboarding-primary]");
  const viewport = { width: window.innerWidth, height: window.innerHeight };
  const place = boxes
    ? coachmark_position({
        anchor: boxes.anchor,
        heading: boxes.heading,
        viewport,
        height: cardHeight,
        view: boxes.view,
        scroll: boxes.scroll,
        controls: boxes.controls,
      })
    : null;
  // The target's scroll box moves when the place asks for it; the card takes that place at once.
  const placeScroll = place?.scroll ?? 0;
  const grant = boxes?.grant ?? 0;
  useLayoutEffect(() => {
    if (grant > 0) {
      scrollAnchor(placeScroll, grant);
    }
  }, [scrollAnchor, placeScroll, grant]);
  useCssVariable(coachRef, "--coachmark-top", place ? `${place.top}px` : "");
  useCssVariable(coachRef, "--coachmark-left", place ? `${place.left}px` : "");
  useCssVariable(coachRef, "--coachmark-width", place ? `${place.width}px` : "");
  useCssVariable(coachRef, "--coachmark-max-height", place ? `${place.maxHeight}px` : "");
  useCssVariable(ringRef, "--ring-top", rect ? `${rect.top - 5}px` : "");
  useCssVariable(ringRef, "--ring-left", rect ? `${rect.left - 5}px` : "");
  useCssVariable(ringRef, "--ring-width", rect ? `${rect.width + 10}px` : "");
  useCssVariable(ringRef, "--ring-height", rect ? `${rect.height + 10}px` : "");
  const pulsing = rect !== null && halo_pulses(rect);
  useSteppedMotion(ringRef, pulsing ? tour_halo_motion : still_halo_motion, rect !== null);
  useCssVariable(barRef, "--progress-value", `${((index + 1) / steps.length) * 100}%`);

  const hint =
    step.progression === "file-selected"
      ? translate(language, "onboarding.chooseFileHint")
      : step.progression === "analysis-completed"
        ? translate(language, "onboarding.runAnalysisHint")
        : step.progression === "ear-round-completed"
          ? translate(language, "onboarding.earRoundHint")
          : null;

  return (
    <div className="onboarding-tour-layer" aria-live="polite">
      {rect ? (
        <div ref={ringRef} className="onboarding-target-ring" aria-hidden="true">
          {HALO_EDGES.map((edge) => (
            <span key={edge} className="onboarding-target-halo" data-edge={edge} />
          ))}
        </div>
      ) : (
        <div className="onboarding-tour-scrim" aria-hidden="true" />
      )}
      <div
        ref={coachRef}
        className="onboarding-coachmark"
        role="dialog"
        aria-labelledby="onboarding-step-title"
        aria-describedby={STEP_DESCRIPTION_ID}
        data-centered={rect ? undefined : "true"}
        data-compact={place?.compact ? "true" : undefined}
      >
        <div className="onboarding-coachmark-heading">
          <span>{translate(language, "onboarding.progress", { current: index + 1, total: steps.length })}</span>
          <UiIconButton variant="ghost" className="onboarding-close" aria-label={translate(language, "onboarding.close")} onClick={onClose}>
            <X size={16} aria-hidden="true" focusable={false} />
          </UiIconButton>
        </div>
        <div className="onboarding-step-progress" aria-hidden="true">
          <span ref={barRef} />
        </div>
        <OnboardingRoute language={language} activeSection={step.sectionId} compact />
        <div className="onboarding-coachmark-content" key={step.id}>
          <h2 id="onboarding-step-title">{translate(language, step.titleKey)}</h2>
          <p id={STEP_DESCRIPTION_ID}>{translate(language, step.bodyKey)}</p>
          {hint ? (
            <p className="onboarding-action-hint" role="status">
              {hint}
            </p>
          ) : null}
        </div>
        <div className="onboarding-coachmark-actions">
          {step_offers_back(mode, index) ? (
            <UiButton variant="ghost" onClick={onBack}>
              <ArrowLeft size={15} aria-hidden="true" focusable={false} />
              {translate(language, "onboarding.back")}
            </UiButton>
          ) : (
            <span />
          )}
          <div className="onboarding-coachmark-forward-actions">
            {step.skipToStepId ? (
              <UiButton variant="ghost" onClick={onSkip}>
                {translate(language, "onboarding.skipSection")}
              </UiButton>
            ) : null}
            {manual ? (
              <UiButton variant="primary" data-onboarding-primary="true" onClick={onNext}>
                {translate(language, last ? "onboarding.done" : "onboarding.next")}
              </UiButton>
            ) : null}
          </div>
        </div>
      </div>
    </div>
  );
}
