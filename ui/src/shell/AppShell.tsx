import { Command } from "lucide-react";
import { Suspense, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { section_title, translate, type SectionId } from "../i18n/translate";
import type { AppSettings } from "../types/records";
import { BrandMark } from "./BrandMark";
import { CommandPalette } from "./CommandPalette";
import { DEFAULT_SETTINGS } from "./defaultSettings";
import { UiIconButton, UiInlineStatus, UiToast, useFocusNet } from "./kit";
import { notesAutosave as sharedNotesAutosave, type NotesAutosave } from "./notesAutosave";
import { OnboardingLayer } from "./OnboardingLayer";
import { follow_page_visibility } from "./pageVisibility";
import { palette_commands } from "./palette";
import type { ShellScreenContext } from "./screenProps";
import { SCREENS } from "./screens";
import { header_section_id, NAV_SECTIONS, section_icon } from "./sections";
import { SettingsPanel } from "./SettingsPanel";
import { frame_inert, screen_keys_enabled } from "./shellKeys";
import { useAppSettings } from "./useAppSettings";
import { useCurrentFile } from "./useCurrentFile";
import { useOnboarding } from "./useOnboarding";
import { usePaletteShortcut } from "./usePaletteShortcut";
import { useScreenCommands } from "./useScreenCommands";
import { useToast } from "./useToast";
import { useWindowClose } from "./useWindowClose";

const PREPARING_TRAINING = { ru: "Подготовка тренировки", en: "Preparing ear training" } as const;

export interface AppShellProps {
  /** The notes saver flushed before the window closes; the page's shared one unless a test passes another. */
  notesAutosave?: NotesAutosave;
}

/**
 * The frame of the interface: sidebar, header and the shown screen, the command palette, the
 * onboarding layer and the one toast. Through hooks of its own it holds the settings and their saving,
 * the current file, the requests that screens pass to each other and the commands it runs for them, and
 * the start-up and close sequences.
 */
export function AppShell({ notesAutosave = sharedNotesAutosave }: AppShellProps) {
  const [section, setSection] = useState<SectionId>("home");
  const [paletteOpen, setPaletteOpen] = useState(false);
  const { toast, showToast, closeToast } = useToast();
  // The stored settings replace the defaults at start-up; the first screen stays Start.
  const settingsRef = useRef<AppSettings>(DEFAULT_SETTINGS);
  const appSettings = useAppSettings(settingsRef, showToast, () => setSection("home"));
  const { settings, settingsLoaded, scheduler, rememberSection } = appSettings;

  const language = settings.language;
  // A focus that a change of a screen, a tour or a dialog took away goes back into what is shown.
  const frameRef = useRef<HTMLElement>(null);
  useFocusNet(frameRef);

  // The page's language follows the interface's, so a screen reader reads each with its own voice.
  useEffect(() => {
    document.documentElement.lang = language;
  }, [language]);

  // Nothing moves while the window is minimised or hidden (the sheet pauses the animations).
  useEffect(() => follow_page_visibility(document), []);

  const selectSection = useCallback(
    (next: SectionId) => {
      setSection(next);
      closeToast();
      rememberSection(next);
    },
    [rememberSection, closeToast],
  );

  const { onboarding, onboardingRef, welcomeDecided, tourStep, finishOnboarding, startTour, applyTour, advanceTour, startOnboarding } = useOnboarding({
    settingsLoaded,
    settingsRef,
    storeSettings: appSettings.storeSettings,
    section,
    selectSection,
    setPaletteOpen,
  });

  const { selectedAudio, setSelectedAudio, recentRevision, clearCurrentFile } = useCurrentFile({ settingsLoaded, settingsRef, showToast, closeToast });
  const windowClose = useWindowClose(scheduler, notesAutosave);
  usePaletteShortcut(onboardingRef, setPaletteOpen);

  const screen = useScreenCommands({
    settingsRef,
    selectSection,
    showToast,
    setPaletteOpen,
    advanceTour,
    selectedAudio,
    setSelectedAudio,
    clearCurrentFile,
  });
  const { requests, openAudioFile, openStart } = screen;

  const onboardingOpen = onboarding !== null;
  const isKeyboardEnabled = screen_keys_enabled(paletteOpen, onboarding);
  const commands = useMemo(() => palette_commands(language), [language]);

  const screenContext: ShellScreenContext = {
    settings,
    start: {
      language,
      directionRequest: requests.direction,
      productionRequest: requests.production,
      resetRequest: requests.reset,
      onCheckTrack: openAudioFile,
      onCompare: () => selectSection("reference"),
      onTraining: () => selectSection("training"),
      onContinueCheck: screen.continueCheck,
      onOpenProject: screen.openProject,
    },
    analyzer: {
      dialogRequest: requests.dialog,
      selectedAudioInfo: selectedAudio,
      language,
      showTechnicalDetailsByDefault: settings.showTechnicalDetailsByDefault,
      recentRevision,
      sessionSnapshot: screen.sessionSnapshot,
      onAudioInfoChange: screen.chooseFile,
      onSessionSnapshotChange: screen.setSessionSnapshot,
      onOpenInReference: screen.openInReference,
      onOpenProjects: screen.addToProject,
      onAnalysisComplete: () => advanceTour("analysis-completed"),
      onStatusChange: showToast,
    },
    reference: {
      selectedAudioInfo: selectedAudio,
      projectLoadRequest: screen.projectLoadRequest,
      language,
      referencePlayerSettings: settings.referencePlayer,
      showTechnicalDetailsByDefault: settings.showTechnicalDetailsByDefault,
      isKeyboardEnabled,
      onAudioInfoChange: screen.chooseFile,
      onReferencePlayerSettingsChange: appSettings.changePlayerSettings,
      onReferencePlayerSettingsCommit: appSettings.commitPlayerSettings,
      onStatusChange: showToast,
    },
    projects: {
      language,
      currentEntry: screen.currentEntry,
      openRequest: screen.openRequest,
      onOpenInCompare: screen.openInCompare,
      onStatusChange: showToast,
    },
    tools: { language, isKeyboardEnabled, onStatusChange: showToast },
    training: {
      language,
      isKeyboardEnabled,
      onboardingDemo: tourStep?.progression === "ear-round-completed",
      onRoundComplete: () => advanceTour("ear-round-completed"),
      onStatusChange: showToast,
    },
  };

  const headerSection = header_section_id(section);
  const HeaderIcon = section_icon(headerSection);
  const title = section_title(language, headerSection);
  const modalOpen = frame_inert(paletteOpen, onboarding);
  const renderScreen = section === "settings" ? undefined : SCREENS[section];

  const navButton = (id: SectionId, tour: string) => {
    const Icon = section_icon(id);
    const active = section === id;
    return (
      <button
        key={id}
        type="button"
        className="section-button"
        data-active={active}
        data-section={id}
        data-tour={tour}
        aria-current={active ? "page" : undefined}
        onClick={() => (id === "home" ? openStart() : selectSection(id))}
      >
        <Icon className="section-button-icon" size={17} aria-hidden="true" focusable={false} />
        <span className="section-button-label">{section_title(language, id)}</span>
      </button>
    );
  };

  return (
    <main
      ref={frameRef}
      className="app-shell"
      data-density={settings.interfaceDensity}
      data-reduce-motion={settings.reduceMotion}
      data-section={section}
      data-started={welcomeDecided || undefined}
    >
      <aside className="sidebar" aria-label={translate(language, "app.sidebarAria")} aria-hidden={modalOpen || undefined} inert={modalOpen}>
        <BrandMark />
        <nav className="section-nav" aria-label={translate(language, "app.mainWorkflowAria")}>
          {NAV_SECTIONS.map((id) => navButton(id, `nav-${id}`))}
        </nav>
        <div className="sidebar-tools">
          <span className="sidebar-group-label">{translate(language, "app.utilities")}</span>
          {navButton("bpm", "nav-tools")}
        </div>
        <div className="sidebar-footer">{navButton("settings", "nav-settings")}</div>
      </aside>
      <section className="workspace" aria-labelledby="workspace-title" aria-hidden={modalOpen || undefined} inert={modalOpen}>
        <header className="workspace-header">
          <div className="workspace-heading">
            <span className="workspace-heading-icon" aria-hidden="true">
              <HeaderIcon size={18} focusable={false} />
            </span>
            <h1 id="workspace-title" data-view-focus>{title}</h1>
          </div>
          <UiIconButton
            variant="ghost"
            className="workspace-command-button"
            aria-label={translate(language, "app.commandPaletteAria", { shortcut: translate(language, "app.commandK") })}
            disabled={onboardingOpen}
            onClick={() => setPaletteOpen(true)}
          >
            <Command size={17} aria-hidden="true" focusable={false} />
          </UiIconButton>
        </header>
        <div key={section} className="workspace-body workspace-body-enter" data-section={section} role="group" aria-label={title}>
          {section === "settings" ? (
            <SettingsPanel
              settings={settings}
              language={language}
              onSaveSettings={appSettings.saveSettingsNow}
              onSettingsSaved={appSettings.takeSavedSettings}
              onStatusChange={showToast}
              onStartOnboarding={startOnboarding}
            />
          ) : renderScreen ? (
            <Suspense
              fallback={
                section === "training" ? <UiInlineStatus tone="info">{PREPARING_TRAINING[language]}</UiInlineStatus> : null
              }
            >
              {renderScreen(screenContext)}
            </Suspense>
          ) : null}
        </div>
      </section>
      {paletteOpen ? (
        <CommandPalette language={language} commands={commands} onRun={screen.runCommand} onClose={() => setPaletteOpen(false)} />
      ) : null}
      <OnboardingLayer
        state={onboarding}
        language={language}
        reduceMotion={settings.reduceMotion}
        onStartFirstTrack={() => startTour("first-track")}
        onStartOverview={() => startTour("overview")}
        onNext={() => applyTour({ type: "next" })}
        onBack={() => applyTour({ type: "back" })}
        onSkip={() => applyTour({ type: "skip" })}
        onClose={finishOnboarding}
      />
      {windowClose.saving ? (
        <div className="window-closing-status">
          <UiInlineStatus tone="info">{translate(language, "app.savingBeforeClose")}</UiInlineStatus>
        </div>
      ) : null}
      {toast ? (
        <UiToast key={toast.id} tone={toast.tone} dismissLabel={translate(language, "app.dismissStatus")} onDismiss={closeToast}>
          {toast.message}
        </UiToast>
      ) : null}
    </main>
  );
}
