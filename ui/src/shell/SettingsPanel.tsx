import { useEffect, useRef, useState } from "react";
import { map_error_message } from "../api/host";
import { translate } from "../i18n/translate";
import type { AppLanguage, AppSettings, InterfaceDensity } from "../types/records";
import { UiButton, UiInlineStatus, UiSegmentedControl, type UiTone } from "./kit";
import { LicenceNoticesView } from "./LicenceNoticesView";

export interface SettingsPanelProps {
  settings: AppSettings;
  language: AppLanguage;
  onSaveSettings: (settings: AppSettings) => Promise<AppSettings>;
  onSettingsSaved: (settings: AppSettings) => void;
  onStatusChange: (message: string, tone?: UiTone) => void;
  onStartOnboarding: () => void;
}

/**
 * The settings screen. Every control saves the whole record at once; the shell applies it before
 * the answer arrives, so the language or density changes immediately. Only the answer to the latest
 * request updates the draft or reports a failure.
 */
export function SettingsPanel({
  settings,
  language,
  onSaveSettings,
  onSettingsSaved,
  onStatusChange,
  onStartOnboarding,
}: SettingsPanelProps) {
  const [draft, setDraft] = useState<AppSettings>(settings);
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);
  const requestRef = useRef(0);
  // The licence notices take the screen's place; back from them, the screen is where the user left it.
  const [licencesOpen, setLicencesOpen] = useState(false);
  const licencesButton = useRef<HTMLButtonElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const scrollLeft = useRef(0);
  const returning = useRef(false);

  useEffect(() => {
    if (licencesOpen || !returning.current) return;
    returning.current = false;
    const scroller = panel.current?.closest(".workspace-body");
    if (scroller) scroller.scrollTop = scrollLeft.current;
    licencesButton.current?.focus({ preventScroll: true });
  }, [licencesOpen]);

  const openLicences = () => {
    const scroller = panel.current?.closest(".workspace-body");
    scrollLeft.current = scroller?.scrollTop ?? 0;
    setLicencesOpen(true);
    if (scroller) scroller.scrollTop = 0;
  };

  const closeLicences = () => {
    returning.current = true;
    setLicencesOpen(false);
  };

  useEffect(() => {
    setDraft(settings);
  }, [settings]);

  const change = <K extends keyof AppSettings>(field: K, value: AppSettings[K]) => {
    const record: AppSettings = { ...draft, [field]: value };
    requestRef.current += 1;
    const request = requestRef.current;
    setDraft(record);
    setSaving(true);
    setError("");
    onSaveSettings(record).then(
      (saved) => {
        if (request !== requestRef.current) {
          return;
        }
        setDraft(saved);
        onSettingsSaved(saved);
        setSaving(false);
      },
      (reason: unknown) => {
        if (request !== requestRef.current) {
          return;
        }
        setError(map_error_message(record.language, reason));
        onStatusChange(translate(record.language, "settings.saveFailed"), "danger");
        setSaving(false);
      },
    );
  };

  if (licencesOpen) {
    return (
      <div ref={panel} className="settings-panel">
        <LicenceNoticesView language={language} onBack={closeLicences} />
      </div>
    );
  }

  return (
    <div ref={panel} className="settings-panel" role="group" aria-label={translate(language, "settings.aria")} aria-busy={saving}>
      {error ? (
        <UiInlineStatus tone="danger" className="settings-save-error">
          {error}
        </UiInlineStatus>
      ) : null}
      <div className="settings-grid">
        <section className="settings-section" aria-labelledby="language-title">
          <h3 id="language-title">{translate(language, "settings.language")}</h3>
          <UiSegmentedControl<AppLanguage>
            className="segmented-control"
            ariaLabel={translate(language, "settings.languageAria")}
            activeValue={draft.language}
            onChange={(value) => change("language", value)}
            options={[
              { value: "ru", label: translate(language, "settings.russian") },
              { value: "en", label: translate(language, "settings.english") },
            ]}
          />
        </section>
        <section className="settings-section" aria-labelledby="interface-title">
          <h3 id="interface-title">{translate(language, "settings.interface")}</h3>
          <div className="settings-field-group">
            <span className="settings-field-label">{translate(language, "settings.density")}</span>
            <UiSegmentedControl<InterfaceDensity>
              className="segmented-control"
              ariaLabel={translate(language, "settings.densityAria")}
              activeValue={draft.interfaceDensity}
              onChange={(value) => change("interfaceDensity", value)}
              options={[
                { value: "comfortable", label: translate(language, "settings.comfortable") },
                { value: "compact", label: translate(language, "settings.compact") },
              ]}
            />
          </div>
          <label className="toggle-row">
            <input
              type="checkbox"
              checked={draft.showTechnicalDetailsByDefault}
              onChange={(event) => change("showTechnicalDetailsByDefault", event.target.checked)}
            />
            <span>{translate(language, "settings.openTechnicalDetails")}</span>
          </label>
          <label className="toggle-row">
            <input
              type="checkbox"
              checked={draft.reduceMotion}
              onChange={(event) => change("reduceMotion", event.target.checked)}
            />
            <span>{translate(language, "settings.reduceMotion")}</span>
          </label>
        </section>
        <section className="settings-section" aria-labelledby="onboarding-settings-title" data-tour="settings-preferences">
          <h3 id="onboarding-settings-title">{translate(language, "settings.gettingStarted")}</h3>
          <UiButton variant="secondary" className="settings-onboarding-button" onClick={onStartOnboarding}>
            {translate(language, "settings.replayOnboarding")}
          </UiButton>
        </section>
      </div>
      <div className="settings-footer">
        <UiButton ref={licencesButton} variant="ghost" className="settings-licences-button" onClick={openLicences}>
          {translate(language, "settings.licences")}
        </UiButton>
      </div>
    </div>
  );
}
