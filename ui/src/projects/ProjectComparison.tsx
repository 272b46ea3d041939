import { MetricDeltaGrid, assessment_text, get_delivery_target, text_of } from "../check";
import { translate } from "../i18n/translate";
import type { AppLanguage, TrackProject, TrackProjectVersion } from "../types/records";
import { isolate_text } from "../i18n/isolate";
import { version_comparison_trend } from "./projectModel";
import { UiBareButton } from "../shell/kit";

/** The name of the delivery target a check was made against. */
export function target_name(language: AppLanguage, targetId: string): string {
  const target = get_delivery_target(targetId);
  return assessment_text(language, target.labelKey) ?? target.id;
}

export interface VersionSelectProps {
  label: string;
  value: string;
  versions: readonly TrackProjectVersion[];
  language: AppLanguage;
  onChange: (versionId: string) => void;
}

export function VersionSelect({ label, value, versions, language, onChange }: VersionSelectProps) {
  return (
    <label className="project-version-select">
      <span>{label}</span>
      <select value={value} onChange={(event) => onChange(event.target.value)}>
        {versions.map((version) => (
          <option key={version.id} value={version.id}>
            {`${isolate_text(version.label)} · ${target_name(language, version.historyEntry.targetId)}`}
          </option>
        ))}
      </select>
    </label>
  );
}

export interface ProjectComparisonProps {
  project: TrackProject;
  leftVersion: TrackProjectVersion;
  rightVersion: TrackProjectVersion;
  leftVersionId: string;
  rightVersionId: string;
  language: AppLanguage;
  onLeftChange: (versionId: string) => void;
  onRightChange: (versionId: string) => void;
  canOpenMasters: boolean;
  onOpenMasters: () => void;
}

/** Two versions of the project side by side: the To version measured against the From version. */
export function ProjectComparison({
  project,
  leftVersion,
  rightVersion,
  leftVersionId,
  rightVersionId,
  language,
  onLeftChange,
  onRightChange,
  canOpenMasters,
  onOpenMasters,
}: ProjectComparisonProps) {
  const previous = leftVersion.historyEntry;
  const current = rightVersion.historyEntry;
  const trend = version_comparison_trend(leftVersion, rightVersion);
  const same = trend === null;
  return (
    <section className="project-comparison" data-trend={trend ?? undefined}>
      <div className="project-section-heading">
        <h4>{translate(language, "projects.compare")}</h4>
        <p>{translate(language, "projects.compareHint")}</p>
      </div>
      <div className="project-comparison-actions">
        {trend ? <strong>{text_of(language, `analyzer.comparison.${trend}`)}</strong> : null}
        <UiBareButton type="button" className="secondary-button" disabled={!canOpenMasters || same} onClick={onOpenMasters}>
          {translate(language, "projects.listenMasters")}
        </UiBareButton>
      </div>
      <div className="project-compare-selects">
        <VersionSelect
          label={translate(language, "projects.compareFrom")}
          value={leftVersionId}
          versions={project.versions}
          language={language}
          onChange={onLeftChange}
        />
        <VersionSelect
          label={translate(language, "projects.compareTo")}
          value={rightVersionId}
          versions={project.versions}
          language={language}
          onChange={onRightChange}
        />
      </div>
      {same ? (
        <p className="project-inline-note">{translate(language, "projects.sameVersion")}</p>
      ) : (
        <MetricDeltaGrid current={current} previous={previous} language={language} variant="project" />
      )}
      {previous.targetId !== current.targetId ? (
        <p className="project-warning" role="alert">
          {translate(language, "projects.differentTargets")}
        </p>
      ) : null}
    </section>
  );
}
