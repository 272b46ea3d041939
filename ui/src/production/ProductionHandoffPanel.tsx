import { ArrowRight, Check, ChevronDown, FileAudio, ShieldAlert } from "lucide-react";
import { useMemo, useState } from "react";
import { pick_localized } from "../i18n/feature";
import { UiButton, UiInlineStatus, UiProgressRow } from "../shell/kit";
import type { StatusReporter } from "../shell/screenProps";
import { StemSetChecker } from "../tools/StemSetChecker";
import type { AppLanguage, ProductionProfileSnapshot } from "../types/records";
import { find_daw_import_guide, find_daw_navigation_guide, type DawImportGuide, type DawNavigationGuide } from "./dawNavigationCatalog";
import { ManualFooter, ManualOpenFailed, useManualOpener } from "./ProductionDawNavigation";
import { build_handoff_route, type HandoffRun } from "./handoffRoute";
import { HANDOFF_CHECK_IDS, handoff_check_text, handoff_text, type HandoffCheckId } from "./handoffText";
import { production_daw_text, workflow_area_text } from "./productionOptions";

type Guide = DawNavigationGuide | DawImportGuide;

export interface HandoffDawGuideProps {
  language: AppLanguage;
  guide: Guide;
}

/** A DAW's own export or import path inside a handoff step, with its official manual. */
export function HandoffDawGuide({ language, guide }: HandoffDawGuideProps) {
  const manual = useManualOpener(guide.officialSourceUrl);
  return (
    <div className="production-handoff-guide">
      <strong>{pick_localized(guide.title, language)}</strong>
      <ul>
        {guide.steps.map((step, i) => (
          <li key={i}>{pick_localized(step, language)}</li>
        ))}
      </ul>
      <ManualFooter language={language} reviewedOn={guide.reviewedOn} onOpen={manual.open} />
      {manual.failed ? <ManualOpenFailed language={language} /> : null}
    </div>
  );
}

export interface HandoffFlowStepProps {
  index: number;
  title: string;
  guide?: Guide | null;
  fallbackTitle?: string;
  steps: string[];
  language?: AppLanguage;
}

export function HandoffFlowStep({ index, title, guide = null, fallbackTitle, steps, language }: HandoffFlowStepProps) {
  return (
    <li className="production-handoff-step">
      <span className="production-handoff-step-number" aria-hidden="true">
        {index}
      </span>
      <div>
        <h4>{title}</h4>
        {guide && language ? (
          <HandoffDawGuide language={language} guide={guide} />
        ) : (
          <>
            {fallbackTitle ? <strong>{fallbackTitle}</strong> : null}
            <ul>
              {steps.map((step) => (
                <li key={step}>{step}</li>
              ))}
            </ul>
          </>
        )}
      </div>
    </li>
  );
}

export interface ProductionHandoffPanelProps {
  language: AppLanguage;
  profile: ProductionProfileSnapshot;
  onStatusChange: StatusReporter;
}

/** How files move between the plan's DAWs and out of the project, with seven checks per run and the stem check. */
export function ProductionHandoffPanel({ language, profile, onStatusChange }: ProductionHandoffPanelProps) {
  const route = useMemo(() => build_handoff_route(profile), [profile]);
  const [selectedId, setSelectedId] = useState<string>(route.runs[0].id);
  const [ticks, setTicks] = useState<Record<string, HandoffCheckId[]>>({});
  const [checkerOpen, setCheckerOpen] = useState(false);
  const text = (key: Parameters<typeof handoff_text>[1], values?: Record<string, string | number>) =>
    handoff_text(language, key, values);
  const daw = (dawId: string) => production_daw_text(language, dawId as never).label;
  const area = (id: string) => workflow_area_text(language, id as never).label;

  const run: HandoffRun = route.runs.find((candidate) => candidate.id === selectedId) ?? route.runs[0];
  const ticked = ticks[run.id] ?? [];
  const split = route.segments.length > 1;
  const toggle = (check: HandoffCheckId) =>
    setTicks((all) => {
      const current = all[run.id] ?? [];
      return { ...all, [run.id]: current.includes(check) ? current.filter((id) => id !== check) : [...current, check] };
    });

  const exportGuide = find_daw_navigation_guide(run.sourceDawId, "render-deliverables");
  const importGuide = run.destinationDawId ? find_daw_import_guide(run.destinationDawId) : null;

  return (
    <section className="production-handoff" aria-label={text("aria")} data-tour="production-handoff">
      <header className="production-handoff-header">
        <span className="production-handoff-mark" aria-hidden="true">
          <FileAudio size={20} />
        </span>
        <div>
          <p className="production-eyebrow">{text("eyebrow")}</p>
          <h3>{text("title")}</h3>
          <p>{split ? text("twoBody") : text("singleBody")}</p>
        </div>
        <span className="production-handoff-badge">{split ? text("twoBadge") : text("singleBadge")}</span>
      </header>
      <ol className="production-handoff-route" aria-label={text("routeAria")}>
        {route.segments.map((segment, i) => (
          <li key={i}>
            {i > 0 ? <ArrowRight size={14} aria-hidden="true" className="production-handoff-arrow" /> : null}
            <strong>{daw(segment.dawId)}</strong>
            <span>{segment.areas.map(area).join(" · ")}</span>
          </li>
        ))}
      </ol>
      {route.runs.length > 1 ? (
        <div className="production-handoff-switch" role="group" aria-label={text("sessionsAria")}>
          {route.runs.map((candidate, i) => (
            <button
              key={candidate.id}
              type="button"
              aria-pressed={candidate.id === run.id}
              data-selected={candidate.id === run.id}
              onClick={() => setSelectedId(candidate.id)}
            >
              {candidate.kind === "transfer" ? text("transferLabel", { number: i + 1 }) : text("deliveryLabel")}
            </button>
          ))}
        </div>
      ) : null}
      <div className="production-handoff-run" data-run={run.id}>
        <header>
          <h4>
            {run.kind === "transfer" && run.destinationDawId
              ? text("transferTitle", { source: daw(run.sourceDawId), destination: daw(run.destinationDawId) })
              : text("deliveryTitle", { source: daw(run.sourceDawId) })}
          </h4>
          {run.kind === "transfer" && run.beforeArea ? (
            <p>{text("boundary", { after: area(run.afterArea), before: area(run.beforeArea) })}</p>
          ) : null}
        </header>
        <ol className="production-handoff-flow">
          <HandoffFlowStep index={1} title={text("prepare")} steps={[text("prepareBody")]} />
          <HandoffFlowStep
            index={2}
            title={text("exportFrom", { daw: daw(run.sourceDawId) })}
            guide={exportGuide}
            fallbackTitle={text("neutralExportTitle")}
            steps={[text("neutralExportStep1"), text("neutralExportStep2")]}
            language={language}
          />
          {run.kind === "transfer" && run.destinationDawId ? (
            <HandoffFlowStep
              index={3}
              title={text("importInto", { daw: daw(run.destinationDawId) })}
              guide={importGuide}
              fallbackTitle={text("neutralImportTitle")}
              steps={[text("neutralImportStep1"), text("neutralImportStep2")]}
              language={language}
            />
          ) : (
            <HandoffFlowStep index={3} title={text("verifyFiles")} steps={[text("verifyFilesBody")]} />
          )}
        </ol>
      </div>
      <section className="production-handoff-checklist">
        <div className="production-handoff-checklist-head">
          <strong>{text("checklistTitle")}</strong>
          <span>{text("checklistBody")}</span>
          <span className="production-handoff-count">
            {text("checkedCount", { checked: ticked.length, total: HANDOFF_CHECK_IDS.length })}
          </span>
        </div>
        <UiProgressRow
          className="progress-row production-handoff-progress"
          label={text("checklistTitle")}
          value={ticked.length / HANDOFF_CHECK_IDS.length}
        />
        <ul>
          {HANDOFF_CHECK_IDS.map((check) => {
            const { label, description } = handoff_check_text(language, check);
            const on = ticked.includes(check);
            return (
              <li key={check}>
                <label className="production-handoff-check" data-checked={on || undefined}>
                  <input type="checkbox" checked={on} onChange={() => toggle(check)} />
                  <span className="production-handoff-tick" aria-hidden="true">
                    {on ? <Check size={13} /> : null}
                  </span>
                  <span>
                    <strong>{label}</strong>
                    <span>{description}</span>
                  </span>
                </label>
              </li>
            );
          })}
        </ul>
        {ticked.length === HANDOFF_CHECK_IDS.length ? <UiInlineStatus tone="success">{text("ready")}</UiInlineStatus> : null}
      </section>
      <aside className="production-handoff-integrity">
        <ShieldAlert size={18} aria-hidden="true" />
        <div>
          <strong>{text("integrityTitle")}</strong>
          <p>{text("integrityBody")}</p>
        </div>
      </aside>
      <div className="production-handoff-checker-toggle">
        <div>
          <strong>{text("openChecker")}</strong>
          <span>{text("checkerHint")}</span>
        </div>
        <UiButton variant="secondary" aria-expanded={checkerOpen} onClick={() => setCheckerOpen((open) => !open)}>
          {checkerOpen ? text("closeChecker") : text("openChecker")}
          <ChevronDown size={15} aria-hidden="true" className={checkerOpen ? "production-chevron is-open" : "production-chevron"} />
        </UiButton>
      </div>
      {checkerOpen ? (
        <div className="production-handoff-stem-check">
          <StemSetChecker language={language} disabled={false} onStatusChange={onStatusChange} />
        </div>
      ) : null}
    </section>
  );
}
