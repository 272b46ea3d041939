import { FolderPlus, Save } from "lucide-react";
import { useEffect, useId, useRef, type FormEvent } from "react";
import { translate } from "../i18n/translate";
import { UiButton, UiInlineStatus, useBusyControl } from "../shell/kit";
import type { AppLanguage, TrackProject } from "../types/records";
import type { StartSaveTarget } from "./saveToProject";

/** Longest new project name the panel takes. */
export const START_PROJECT_NAME_MAX = 80;

export interface StartSavePanelTexts {
  title: string;
  body: string;
  action: string;
  error: string;
}

export interface StartSavePanelProps {
  language: AppLanguage;
  texts: StartSavePanelTexts;
  /** Name of the radio group; each flow has its own. */
  radioName: string;
  projects: readonly TrackProject[];
  target: StartSaveTarget;
  projectId: string;
  newName: string;
  saving: boolean;
  failed: boolean;
  onTargetChange: (target: StartSaveTarget) => void;
  onProjectChange: (projectId: string) => void;
  onNameChange: (name: string) => void;
  onCancel: () => void;
  onSubmit: () => void;
}

/** Where a flow's result goes: an existing project or a new one, created only on submit. */
export function StartSavePanel(props: StartSavePanelProps) {
  const { language, texts, radioName, projects, target, projectId, newName, saving, failed } = props;
  const t = (key: Parameters<typeof translate>[1]) => translate(language, key);
  const panelRef = useRef<HTMLFormElement>(null);
  const nameRef = useRef<HTMLInputElement>(null);
  const headingId = useId();
  const fieldId = useId();

  // The panel opens below a long flow: bring it into view, and the name field into focus when it shows.
  useEffect(() => {
    panelRef.current?.scrollIntoView?.({ block: "nearest" });
  }, []);
  useEffect(() => {
    if (target === "new") nameRef.current?.focus();
  }, [target]);

  // The field that Enter saved from keeps the focus while the save runs: busy and read-only, not disabled.
  const projectField = useBusyControl<HTMLSelectElement>({ disabled: saving });
  const nameField = useBusyControl<HTMLInputElement>({ disabled: saving });
  const canSubmit = !saving && (target === "existing" ? projectId !== "" : newName.trim() !== "");
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (canSubmit) props.onSubmit();
  };
  const option = (value: StartSaveTarget, label: string, disabled: boolean) => (
    <label className="start-save-target" data-selected={target === value} data-disabled={disabled}>
      <input
        type="radio"
        name={radioName}
        value={value}
        checked={target === value}
        disabled={disabled}
        onChange={() => props.onTargetChange(value)}
      />
      <span>{label}</span>
    </label>
  );

  return (
    <form ref={panelRef} className="start-save-panel" aria-labelledby={headingId} onSubmit={submit} noValidate>
      <div className="start-save-heading">
        <span className="start-save-icon" aria-hidden="true">
          <FolderPlus size={20} focusable={false} />
        </span>
        <div>
          <h3 id={headingId}>{texts.title}</h3>
          <p>{texts.body}</p>
        </div>
      </div>
      <fieldset className="start-save-targets">
        <legend>{t("home.saveTarget")}</legend>
        {option("existing", t("home.saveExisting"), projects.length === 0 || saving)}
        {option("new", t("home.saveNew"), saving)}
      </fieldset>
      {target === "existing" ? (
        <div className="start-save-field">
          <label htmlFor={fieldId}>{t("home.projectLabel")}</label>
          <select
            id={fieldId}
            value={projectId}
            {...projectField}
            onChange={(event) => {
              if (!saving) props.onProjectChange(event.target.value);
            }}
          >
            {projects.map((project) => (
              <option key={project.id} value={project.id} dir="auto">
                {project.name}
              </option>
            ))}
          </select>
        </div>
      ) : (
        <div className="start-save-field">
          <label htmlFor={fieldId}>{t("home.newProjectLabel")}</label>
          <input
            ref={nameRef}
            id={fieldId}
            type="text"
            value={newName}
            maxLength={START_PROJECT_NAME_MAX}
            placeholder={t("home.newProjectPlaceholder")}
            {...nameField}
            readOnly={saving}
            autoComplete="off"
            onChange={(event) => props.onNameChange(event.target.value)}
          />
        </div>
      )}
      {failed ? (
        <UiInlineStatus tone="danger" role="alert">
          {texts.error}
        </UiInlineStatus>
      ) : null}
      <div className="start-save-actions">
        <UiButton variant="ghost" disabled={saving} onClick={props.onCancel}>
          {t("home.cancel")}
        </UiButton>
        <UiButton variant="primary" type="submit" disabled={!canSubmit}>
          <Save size={16} aria-hidden="true" focusable={false} />
          <span>{saving ? t("home.saving") : texts.action}</span>
        </UiButton>
      </div>
    </form>
  );
}
