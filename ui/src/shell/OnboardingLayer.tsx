import { ArrowLeft, Sparkles, X } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { section_title, translate } from "../i18n/translate";
import type { AppLanguage } from "../types/records";
import { UiButton, UiIconButton, useCssVariable, useViewFocus } from "./kit";
import { trap_tab } from "./focus";
import { COACHMARK_ASSUMED_HEIGHT, COACHMARK_WIDTH, coachmark_position, type AnchorRect } from "./coachmarkPosition";
import { current_tour_step, step_offers_back, tour_steps, type OnboardingState, type TourMode } from "./onboarding";
import { ROUTE_SECTIONS, section_icon } from "./sections";
import { HALO_EDGES, halo_pulses, still_halo_motion, tour_halo_motion } from "./tourHaloMotion";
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

const STEP_DESCRIPTION_ID = "onboarding-step-description";
const FOCUSABLE_TAGS = new Set(["BUTTON", "INPUT", "SELECT", "TEXTAREA"]);

interface AnchorBoxes {
  anchor: AnchorRect;
  /** The heading that names the anchor from outside it (its `aria-labelledby`), which the coachmark leaves in view. */
  heading: AnchorRect | null;
  /** The controls in the window beside the anchor, which the card keeps from cutting through. */
  controls: AnchorRect[];
  /** The part of the window in which the anchor can be seen: its scroll box, cut by the window. */
  view: AnchorRect;
  /** How far the anchor's scroll box may move now for the card to find room (none: it stays). */
  scroll: { min: number; max: number };
  /** Which leave to scroll this measurement carries (0: none); a placement made from it spends it. */
  grant: number;
}

/** Moves the anchor's scroll box by the distance a placement made from the boxes of `grant` asked for. */
type ScrollAnchor = (distance: number, grant: number) => void;

const CONTROLS = 'button, input, select, textarea, summary, a[href], [role="radio"], [role="tab"]';

// A scroll the tour started that has not reached its place by then is taken as stopped (the user took over).
const SCROLL_SETTLE_MS = 1500;

/** The shown controls in the window, outside `anchor` and outside the tour's own layer. */
function controls_beside(anchor: HTMLElement): AnchorRect[] {
  const boxes: AnchorRect[] = [];
  for (const control of document.querySelectorAll<HTMLElement>(CONTROLS)) {
    if (anchor.contains(control) || control.closest(".onboarding-tour-layer")) {
      continue;
    }
    const box = rect_of(control);
    if (box.width > 0 && box.height > 0 && box.bottom > 0 && box.top < window.innerHeight) {
      boxes.push(box);
    }
  }
  return boxes;
}

const same_rects = (a: AnchorRect[], b: AnchorRect[]) => a.length === b.length && a.every((rect, index) => same_rect(rect, b[index]));

function rect_of(element: Element): AnchorRect {
  const box = element.getBoundingClientRect();
  return { top: box.top, left: box.left, bottom: box.bottom, width: box.width, height: box.height };
}

const same_rect = (a: AnchorRect | null, b: AnchorRect | null) =>
  a === b || (a !== null && b !== null && a.top === b.top && a.left === b.left && a.width === b.width && a.height === b.height);

/** The heading outside `element` that names it through `aria-labelledby`, if any. */
function outside_heading(element: HTMLElement): HTMLElement | null {
  const id = element.getAttribute("aria-labelledby")?.trim().split(/\s+/)[0];
  const heading = id ? document.getElementById(id) : null;
  return heading && !element.contains(heading) ? heading : null;
}

/** The nearest box around `element` that scrolls its content vertically, if any. */
function scroll_box(element: HTMLElement): HTMLElement | null {
  for (let parent = element.parentElement; parent && parent !== document.body; parent = parent.parentElement) {
    const overflow = getComputedStyle(parent).overflowY;
    if (overflow === "auto" || overflow === "scroll") {
      return parent;
    }
  }
  return null;
}

/** The client area of `box` (the window without one), cut by the window. */
function view_of(box: HTMLElement | null): AnchorRect {
  let top = 0;
  let left = 0;
  let bottom = window.innerHeight;
  let right = window.innerWidth;
  if (box) {
    const outer = box.getBoundingClientRect();
    top = Math.max(top, outer.top + box.clientTop);
    left = Math.max(left, outer.left + box.clientLeft);
    bottom = Math.min(bottom, outer.top + box.clientTop + box.clientHeight);
    right = Math.min(right, outer.left + box.clientLeft + box.clientWidth);
  }
  return { top, left, bottom, width: Math.max(0, right - left), height: Math.max(0, bottom - top) };
}

/**
 * Follows the anchor element of the current step: marks it, points its description at the
 * coachmark, and reports its rectangle (and its heading's, and its scroll box's) whenever the page changes,
 * is resized or scrolled. The anchor's scroll box may be moved for the card (through the answered
 * function) once the step has found its anchor, and again when the window changes size; a scroll of the
 * user's own is never undone.
 */
function useTourAnchor(anchor: string, manual: boolean, reduceMotion: boolean, stepKey: string): [AnchorBoxes | null, ScrollAnchor] {
  const [rect, setRect] = useState<AnchorBoxes | null>(null);
  const scrollRef = useRef<ScrollAnchor>(() => undefined);

  useLayoutEffect(() => {
    let element: HTMLElement | null = null;
    let ownDescription: string | null = null;
    let frame = 0;
    let focusFrame = 0;
    // The focus moves once per step: a screen that replaces its anchor element (the projects' empty
    // state giving way to the name field) keeps the focus it gave itself.
    let focusMoved = false;
    // Leaves to move the anchor's scroll box, given when the step finds its anchor, when the window changes
    // size and when the page's layout moves the anchor within its box (the screen above it folding away),
    // spent by the placement made from the next measurement; and where a move the tour started goes. An
    // anchor that grows as the user works in it (an answer explained below a round) does not move the page,
    // nor does a scroll: the screen's own focus and the user's scroll stand.
    let granted = 0;
    let spent = 0;
    let moving: { box: HTMLElement; to: number; since: number } | null = null;
    let placedAt: number | null = null;
    const resizeObserver =
      typeof ResizeObserver === "undefined"
        ? null
        : new ResizeObserver(() => schedule());

    const release = () => {
      if (!element) {
        return;
      }
      if (ownDescription === null) {
        element.removeAttribute("aria-describedby");
      } else {
        element.setAttribute("aria-describedby", ownDescription);
      }
      element.removeAttribute("data-tour-active");
      resizeObserver?.unobserve(element);
      element = null;
    };

    const attach = (next: HTMLElement) => {
      ownDescription = next.getAttribute("aria-describedby");
      next.setAttribute("aria-describedby", ownDescription ? `${ownDescription} ${STEP_DESCRIPTION_ID}` : STEP_DESCRIPTION_ID);
      next.setAttribute("data-tour-active", "true");
      // The placement brings it into view, as far as it needs to for the card to find room beside it.
      granted += 1;
      moving = null;
      placedAt = null;
      resizeObserver?.observe(next);
      element = next;
      if (focusMoved) {
        return;
      }
      focusMoved = true;
      cancelAnimationFrame(focusFrame);
      focusFrame = requestAnimationFrame(() => {
        if (manual) {
          document.querySelector<HTMLElement>("[data-onboarding-primary]")?.focus();
          return;
        }
        const target =
          FOCUSABLE_TAGS.has(next.tagName) || next.hasAttribute("tabindex")
            ? next
            : next.querySelector<HTMLElement>(
                'button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])',
              );
        // The placement scrolls the anchor to where the card has room beside it; the focus leaves it there.
        target?.focus({ preventScroll: true });
      });
    };

    const measure = () => {
      frame = 0;
      const found = document.querySelector<HTMLElement>(`[data-tour="${anchor.replace(/["\\]/g, "\\$&")}"]`);
      if (found !== element) {
        release();
        if (found) {
          attach(found);
        }
      }
      if (!element) {
        setRect(null);
        if (manual && !focusMoved) {
          focusMoved = true;
          cancelAnimationFrame(focusFrame);
          focusFrame = requestAnimationFrame(() => document.querySelector<HTMLElement>("[data-onboarding-primary]")?.focus());
        }
        return;
      }
      const box = rect_of(element);
      const labelling = outside_heading(element);
      const heading = labelling ? rect_of(labelling) : null;
      const controls = controls_beside(element);
      const scroller = scroll_box(element);
      const view = view_of(scroller);
      // Where the anchor stands in its box's content: a scroll leaves it, a change of the layout moves it.
      const contentTop = box.top - view.top + (scroller?.scrollTop ?? 0);
      if (placedAt !== null && Math.abs(contentTop - placedAt) > 1) {
        granted += 1;
        moving = null;
      }
      placedAt = contentTop;
      if (moving && (moving.box !== scroller || Math.abs(moving.box.scrollTop - moving.to) < 1 || performance.now() - moving.since > SCROLL_SETTLE_MS)) {
        moving = null;
      }
      let scroll = { min: 0, max: 0 };
      let grant = 0;
      if (moving) {
        // On its way: the card is placed for where the scroll ends, so it does not wander meanwhile.
        const rest = moving.to - moving.box.scrollTop;
        scroll = { min: rest, max: rest };
      } else if (granted > spent && scroller) {
        scroll = { min: -scroller.scrollTop, max: Math.max(0, scroller.scrollHeight - scroller.clientHeight - scroller.scrollTop) };
        grant = granted;
      }
      setRect((previous) =>
        previous &&
        same_rect(previous.anchor, box) &&
        same_rect(previous.heading, heading) &&
        same_rects(previous.controls, controls) &&
        same_rect(previous.view, view) &&
        previous.scroll.min === scroll.min &&
        previous.scroll.max === scroll.max &&
        previous.grant === grant
          ? previous
          : { anchor: box, heading, controls, view, scroll, grant },
      );
    };

    scrollRef.current = (distance: number, grant: number) => {
      const scroller = element ? scroll_box(element) : null;
      if (grant <= spent || moving || !scroller) {
        return;
      }
      spent = grant;
      if (Math.abs(distance) < 1) {
        return;
      }
      const to = Math.round(scroller.scrollTop + distance);
      moving = { box: scroller, to, since: performance.now() };
      scroller.scrollTo({ top: to, behavior: reduceMotion ? "auto" : "smooth" });
      schedule();
    };

    function schedule() {
      if (frame === 0) {
        frame = requestAnimationFrame(measure);
      }
    }

    const onResize = () => {
      granted += 1;
      schedule();
    };

    measure();
    const mutationObserver = new MutationObserver(schedule);
    mutationObserver.observe(document.body, { childList: true, subtree: true });
    window.addEventListener("resize", onResize);
    window.addEventListener("scroll", schedule, true);
    // An entrance that slides the screen in moves the anchor without a change of size or a scroll.
    window.addEventListener("animationend", schedule, true);
    window.addEventListener("transitionend", schedule, true);
    return () => {
      cancelAnimationFrame(frame);
      cancelAnimationFrame(focusFrame);
      mutationObserver.disconnect();
      resizeObserver?.disconnect();
      window.removeEventListener("resize", onResize);
      window.removeEventListener("scroll", schedule, true);
      window.removeEventListener("animationend", schedule, true);
      window.removeEventListener("transitionend", schedule, true);
      scrollRef.current = () => undefined;
      release();
    };
  }, [anchor, manual, reduceMotion, stepKey]);

  const scrollAnchor = useCallback<ScrollAnchor>((distance, grant) => scrollRef.current(distance, grant), []);
  return [rect, scrollAnchor];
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
  // The card is placed by the height it has at its full width, uncut: the texts of a step and of a
  // language differ in length, and a card placed narrower or shorter than that is measured as it would be.
  const [cardHeight, setCardHeight] = useState(COACHMARK_ASSUMED_HEIGHT);
  useLayoutEffect(() => {
    const card = coachRef.current;
    if (!card) {
      return undefined;
    }
    const measure = () => {
      const placed = ["--coachmark-width", "--coachmark-max-height"].map((name) => [name, card.style.getPropertyValue(name)] as const);
      card.style.setProperty("--coachmark-width", `${Math.min(COACHMARK_WIDTH, window.innerWidth - 16)}px`);
      card.style.setProperty("--coachmark-max-height", "none");
      const height = card.offsetHeight;
      for (const [name, value] of placed) {
        card.style.setProperty(name, value);
      }
      if (height > 0) {
        setCardHeight(height);
      }
    };
    measure();
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    observer?.observe(card);
    return () => observer?.disconnect();
  }, [step.id, language]);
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
