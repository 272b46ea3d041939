import { useEffect, useRef, useState, type FormEvent, type ReactNode } from "react";
import {
  add_project_custom_item,
  delete_project_custom_item,
  reset_project_release_readiness,
  set_project_final_analysis,
  update_project_custom_item,
  update_project_manual_item,
} from "../api/projects";
import { map_error_message } from "../api/host";
import { UiBareButton, UiCheckbox, UiSelect, UiTextInput, useCssVariable } from "../shell/kit";
import { rejection_kind, status_line, type StatusLine } from "../shell/statusLine";
import { text_of } from "../check";
import { fixed_decimal } from "../i18n/format";
import { translate, type TextKey } from "../i18n/translate";
import type { AppLanguage, ReleaseCustomItem, TrackProject } from "../types/records";
import {
  MAX_CUSTOM_LABEL,
  automatic_release_checks,
  final_version,
  release_readiness_summary,
  shown_manual_items,
} from "./releaseReadiness";
import { isolate_text } from "../i18n/isolate";

export interface ReleaseReadinessPanelProps {
  project: TrackProject;
  language: AppLanguage;
  /** Whether the final version's file still exists; null when unknown or without a final version. */
  finalFileAvailability: boolean | null;
  disabled: boolean;
  onProjectsChange: (projects: TrackProject[]) => void;
  onMessage: (line: StatusLine) => void;
}

/** The release checklist of one project: automatic checks, release tasks and the user's own tasks. */
export function ReleaseReadinessPanel({
  project,
  language,
  finalFileAvailability,
  disabled,
  onProjectsChange,
  onMessage,
}: ReleaseReadinessPanelProps) {
  const [ownBusy, setOwnBusy] = useState(false);
  const [customText, setCustomText] = useState("");
  const busy = ownBusy || disabled;
  const readiness = project.releaseReadiness;
  const finalVersion = final_version(project);
  const checks = automatic_release_checks(finalVersion?.historyEntry ?? null, finalFileAvailability);
  const summary = release_readiness_summary(checks, readiness.manualItems, readiness.customItems);
  const t = (key: TextKey, values?: Record<string, string | number>) => translate(language, key, values);

  const run = async (command: () => Promise<TrackProject[]>, success: TextKey): Promise<boolean> => {
    setOwnBusy(true);
    try {
      onProjectsChange(await command());
      onMessage(status_line("done", t(success)));
      return true;
    } catch (error) {
      onMessage(status_line(rejection_kind(error), map_error_message(language, error)));
      return false;
    } finally {
      setOwnBusy(false);
    }
  };

  const addCustom = async (event: FormEvent) => {
    event.preventDefault();
    if (customText.trim() === "" || busy) return;
    if (await run(() => add_project_custom_item(project.id, customText), "release.customAdded")) setCustomText("");
  };

  const reset = () => {
    if (!window.confirm(t("release.resetConfirm"))) return;
    void run(() => reset_project_release_readiness(project.id), "release.resetDone");
  };

  const barRef = useRef<HTMLSpanElement>(null);
  useCssVariable(barRef, "--release-progress", `${summary.overallPercent}%`);

  return (
    <details className="ui-disclosure release-readiness">
      <summary className="ui-disclosure__summary release-readiness-summary">
        <span className="release-readiness-summary-text">
          <strong>{t("release.title")}</strong>
          <span>
            {summary.checklistCompleted}/{summary.checklistTotal} · {summary.overallPercent}%
          </span>
        </span>
        <span className="release-readiness-summary-bar" aria-hidden="true">
          <span ref={barRef} />
        </span>
      </summary>
      <div className="release-readiness-content">
        <div className="release-readiness-heading">
          <p>{t("release.hint")}</p>
          <UiBareButton type="button" className="text-button" disabled={busy} onClick={reset}>
            {t("release.reset")}
          </UiBareButton>
        </div>
        <label className="release-final-select">
          <span>{t("release.finalAnalysis")}</span>
          <UiSelect
            value={readiness.finalAnalysisId ?? ""}
            disabled={busy}
            onChange={(event) =>
              void run(() => set_project_final_analysis(project.id, event.target.value || null), "release.finalSaved")
            }
          >
            <option value="">{t("release.noFinalAnalysis")}</option>
            {project.versions.map((version) => (
              <option key={version.id} value={version.historyEntry.id}>
                {`${isolate_text(version.label)} · ${isolate_text(version.historyEntry.fileName)}`}
              </option>
            ))}
          </UiSelect>
        </label>
        {finalVersion && finalFileAvailability === false ? (
          <p className="project-warning" role="alert">
            {t("release.fileMissing")}
          </p>
        ) : null}
        <dl className="release-readiness-metrics">
          <div>
            <dt>{t("release.technicalScore")}</dt>
            <dd>{finalVersion ? fixed_decimal(finalVersion.historyEntry.score, 1) : "—"}</dd>
          </div>
          <div>
            <dt>{t("release.automaticCount")}</dt>
            <dd>
              {summary.automaticCompleted}/{summary.automaticTotal}
            </dd>
          </div>
          <div>
            <dt>{t("release.checklistCount")}</dt>
            <dd>
              {summary.checklistCompleted}/{summary.checklistTotal}
            </dd>
          </div>
          <div>
            <dt>{t("release.overallPercent")}</dt>
            <dd>{summary.overallPercent}%</dd>
          </div>
        </dl>
        <p className="release-formula">{t("release.formula")}</p>
        <ReleaseChecklistGroup title={t("release.automaticTitle")} hint={t("release.automaticHint")}>
          <ul className="release-checklist-list is-automatic">
            {checks.map((check) => (
              <li key={check.id} data-completed={check.completed}>
                <input type="checkbox" checked={check.completed} readOnly disabled aria-label={text_of(language, check.labelKey)} />
                <span>{text_of(language, check.labelKey)}</span>
                <em>{t(check.completed ? "release.complete" : "release.incomplete")}</em>
              </li>
            ))}
          </ul>
        </ReleaseChecklistGroup>
        <ReleaseChecklistGroup title={t("release.manualTitle")} hint={t("release.manualHint")}>
          <ul className="release-checklist-list">
            {shown_manual_items(readiness.manualItems).map(({ item, definition }) => (
              <li key={item.id} data-enabled={item.enabled}>
                <label className="release-check-main">
                  <UiCheckbox
                    checked={item.completed}
                    disabled={busy || !item.enabled}
                    onChange={(event) =>
                      void run(
                        () => update_project_manual_item(project.id, item.id, item.enabled, event.target.checked),
                        "release.saved",
                      )
                    }
                  />
                  <span>{text_of(language, definition.labelKey)}</span>
                </label>
                <label className="release-check-enable">
                  <UiCheckbox
                    checked={item.enabled}
                    disabled={busy}
                    onChange={(event) =>
                      void run(
                        () => update_project_manual_item(project.id, item.id, event.target.checked, item.completed),
                        "release.saved",
                      )
                    }
                  />
                  <span>{t("release.include")}</span>
                </label>
              </li>
            ))}
          </ul>
        </ReleaseChecklistGroup>
        <ReleaseChecklistGroup title={t("release.customTitle")} hint={t("release.customHint")}>
          <form className="release-custom-form" onSubmit={(event) => void addCustom(event)}>
            <UiTextInput
              value={customText}
              maxLength={MAX_CUSTOM_LABEL}
              placeholder={t("release.customPlaceholder")}
              aria-label={t("release.customLabel")}
              disabled={busy}
              onChange={(event) => setCustomText(event.target.value)}
            />
            <UiBareButton type="submit" className="secondary-button" disabled={busy || customText.trim() === ""}>
              {t("release.addCustom")}
            </UiBareButton>
          </form>
          {readiness.customItems.length > 0 ? (
            <ul className="release-custom-list">
              {readiness.customItems.map((item) => (
                <ReleaseCustomItemRow
                  key={item.id}
                  item={item}
                  language={language}
                  busy={busy}
                  onUpdate={(label, enabled, completed) =>
                    void run(() => update_project_custom_item(project.id, item.id, label, enabled, completed), "release.saved")
                  }
                  onDelete={() => {
                    if (!window.confirm(t("release.deleteCustomConfirm"))) return;
                    void run(() => delete_project_custom_item(project.id, item.id), "release.customDeleted");
                  }}
                />
              ))}
            </ul>
          ) : null}
        </ReleaseChecklistGroup>
        <p className="release-disclaimer">{t("release.disclaimer")}</p>
      </div>
    </details>
  );
}

export function ReleaseChecklistGroup({ title, hint, children }: { title: string; hint: string; children: ReactNode }) {
  return (
    <section className="release-checklist-group">
      <h4>{title}</h4>
      <p>{hint}</p>
      {children}
    </section>
  );
}

export interface ReleaseCustomItemRowProps {
  item: ReleaseCustomItem;
  language: AppLanguage;
  busy: boolean;
  onUpdate: (label: string, enabled: boolean, completed: boolean) => void;
  onDelete: () => void;
}

/** One of the user's own tasks; the name field keeps a draft until it is saved or the box is ticked. */
export function ReleaseCustomItemRow({ item, language, busy, onUpdate, onDelete }: ReleaseCustomItemRowProps) {
  const [draft, setDraft] = useState(item.label);
  useEffect(() => setDraft(item.label), [item.label]);
  const blank = draft.trim() === "";
  const values = { item: item.label };
  return (
    <li className="release-custom-row" data-enabled={item.enabled}>
      <UiCheckbox
        checked={item.completed}
        disabled={busy || !item.enabled || blank}
        aria-label={translate(language, "release.customCompletedLabel", values)}
        onChange={(event) => onUpdate(draft, item.enabled, event.target.checked)}
      />
      <UiTextInput
        value={draft}
        maxLength={MAX_CUSTOM_LABEL}
        disabled={busy}
        aria-label={translate(language, "release.customEditLabel", values)}
        onChange={(event) => setDraft(event.target.value)}
      />
      <label className="release-check-enable">
        <UiCheckbox
          checked={item.enabled}
          disabled={busy || blank}
          aria-label={translate(language, "release.customIncludedLabel", values)}
          onChange={(event) => onUpdate(draft, event.target.checked, item.completed)}
        />
        <span>{translate(language, "release.include")}</span>
      </label>
      <UiBareButton
        type="button"
        className="text-button"
        disabled={busy || blank || draft === item.label}
        aria-label={translate(language, "release.customSaveLabel", values)}
        onClick={() => onUpdate(draft, item.enabled, item.completed)}
      >
        {translate(language, "release.saveCustom")}
      </UiBareButton>
      <UiBareButton
        type="button"
        className="text-button"
        disabled={busy}
        aria-label={translate(language, "release.customDeleteLabel", values)}
        onClick={onDelete}
      >
        {translate(language, "release.deleteCustom")}
      </UiBareButton>
    </li>
  );
}
