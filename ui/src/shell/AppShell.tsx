import { Command } from "lucide-react";
import { Suspense, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { destroy_window, is_desktop_shell, listen_close_requested, map_error_message } from "../api/host";
import { clear_current_session, inspect_audio_file, load_current_session } from "../api/session";
import { section_title, translate, type SectionId } from "../i18n/translate";
import type {
  AnalysisHistoryEntry,
  AppSettings,
  AudioFileInfo,
  ReferencePlayerSettings,
} from "../types/records";
import { BrandMark } from "./BrandMark";
import { CommandPalette } from "./CommandPalette";
import { DEFAULT_SETTINGS } from "./defaultSettings";
import { UiIconButton, UiInlineStatus, UiToast, useFocusNet } from "./kit";
import { NavigationRequests, type NavigationRequest } from "./navigationRequests";
import { notesAutosave as sharedNotesAutosave, type NotesAutosave } from "./notesAutosave";
import { OnboardingLayer } from "./OnboardingLayer";
import { follow_page_visibility } from "./pageVisibility";
import { palette_commands, type PaletteCommand } from "./palette";
import type {
  AnalyzerSessionSnapshot,
  CompareMode,
  ProjectLoadRequest,
  ProjectOpenRequest,
  ShellScreenContext,
} from "./screenProps";
import { SCREENS } from "./screens";
import { header_section_id, NAV_SECTIONS, section_icon } from "./sections";
import { SettingsPanel } from "./SettingsPanel";
import { useAppSettings } from "./useAppSettings";
import { useHostEvent } from "./useHostEvent";
import { useOnboarding } from "./useOnboarding";
import { useToast } from "./useToast";

const PREPARING_TRAINING = { ru: "Подготовка тренировки", en: "Preparing ear training" } as const;

const ignore = () => undefined;

/** The last request the shell made of each screen action, acted on once by the screen. */
interface ScreenRequests {
  dialog: NavigationRequest | null;
  direction: NavigationRequest | null;
  production: NavigationRequest | null;
  reset: NavigationRequest | null;
}

const NO_REQUESTS: ScreenRequests = { dialog: null, direction: null, production: null, reset: null };

export interface AppShellProps {
  /** The notes saver flushed before the window closes; the page's shared one unless a test passes another. */
  notesAutosave?: NotesAutosave;
}

/**
 * The frame of the interface: sidebar, header and the shown screen, the command palette, the
 * onboarding layer and the one toast. It owns the settings and their saving, the selected file and
 * the requests that screens pass to each other, and runs the start-up and close sequences.
 */
export function AppShell({ notesAutosave = sharedNotesAutosave }: AppShellProps) {
  const [section, setSection] = useState<SectionId>("home");
  const [paletteOpen, setPaletteOpen] = useState(false);
  const { toast, showToast, closeToast } = useToast();
  // The stored settings replace the defaults at start-up; the first screen stays Start.
  const settingsRef = useRef<AppSettings>(DEFAULT_SETTINGS);
  const { settings, setSettings, settingsLoaded, scheduler } = useAppSettings(settingsRef, showToast, () => setSection("home"));
  const [selectedAudio, setSelectedAudio] = useState<AudioFileInfo | null>(null);
  const [sessionSnapshot, setSessionSnapshot] = useState<AnalyzerSessionSnapshot | null>(null);
  const [projectLoadRequest, setProjectLoadRequest] = useState<ProjectLoadRequest | null>(null);
  const [currentEntry, setCurrentEntry] = useState<AnalysisHistoryEntry | null>(null);
  const [openRequest, setOpenRequest] = useState<ProjectOpenRequest | null>(null);
  const [recentRevision, setRecentRevision] = useState(0);
  const [navigation] = useState(() => new NavigationRequests());
  const [requests, setRequests] = useState<ScreenRequests>(NO_REQUESTS);

  const language = settings.language;
  /** Hands the screen a new request of `kind`; it stays until the next one, and is acted on once. */
  const postRequest = useCallback(
    (kind: keyof ScreenRequests) => {
      const request = navigation.post();
      setRequests((current) => ({ ...current, [kind]: request }));
    },
    [navigation],
  );
  // A focus that a change of a screen, a tour or a dialog took away goes back into what is shown.
  const frameRef = useRef<HTMLElement>(null);
  useFocusNet(frameRef);
  const sessionRestoredRef = useRef(false);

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
      if (next !== "home" && settingsRef.current.activeSection !== next) {
        const record: AppSettings = { ...settingsRef.current, activeSection: next };
        setSettings(record);
        if (is_desktop_shell()) {
          scheduler.saveNow(record).catch(ignore);
        }
      }
    },
    [scheduler, setSettings, closeToast],
  );

  const { onboarding, onboardingRef, welcomeDecided, tourStep, finishOnboarding, startTour, applyTour, advanceTour, startOnboarding } = useOnboarding({
    settingsLoaded,
    settingsRef,
    setSettings,
    scheduler,
    section,
    selectSection,
    setPaletteOpen,
  });

  // The current file is restored once, after the settings.
  useEffect(() => {
    if (!settingsLoaded || sessionRestoredRef.current) {
      return;
    }
    sessionRestoredRef.current = true;
    load_current_session()
      .then(async (session) => {
        if (!session.activePath) {
          return;
        }
        const info = await inspect_audio_file(session.activePath);
        setSelectedAudio(info);
        showToast(translate(settingsRef.current.language, "app.restored", { fileName: info.fileName }), "info");
      })
      .catch(() => {
        closeToast();
        setSelectedAudio(null);
      });
  }, [settingsLoaded, showToast, closeToast]);

  // Close: hold the window until pending settings and notes are saved, then destroy it.
  const closing = useRef(false);
  useHostEvent(
    listen_close_requested,
    async (event) => {
      if (closing.current) {
        return;
      }
      event.preventDefault();
      await Promise.allSettled([scheduler.flush(), notesAutosave.flush()]);
      closing.current = true;
      await destroy_window();
    },
    { enabled: is_desktop_shell() },
  );

  const onboardingOpen = onboarding !== null;
  const isKeyboardEnabled = !paletteOpen && !onboardingOpen;

  // Ctrl+K or Cmd+K opens the palette, unless an onboarding layer is open.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (onboardingRef.current !== null) {
        return;
      }
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k") {
        event.preventDefault();
        setPaletteOpen(true);
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [onboardingRef]);

  // What the shell does for the screens.
  const openAudioFile = useCallback(() => {
    selectSection("analyzer");
    postRequest("dialog");
    showToast(translate(settingsRef.current.language, "app.openAudioFile"), "info");
  }, [selectSection, showToast, postRequest]);

  const openStart = useCallback(() => {
    selectSection("home");
    postRequest("reset");
  }, [selectSection, postRequest]);

  const saveSettingsNow = useCallback(
    (record: AppSettings) => {
      setSettings(record);
      return scheduler.saveNow(record);
    },
    [scheduler, setSettings],
  );

  // The answer to a change made in Settings can arrive after the user has gone on to another screen: it
  // updates the preferences and leaves the screen, and the section to restore, as they are now.
  const onSettingsSaved = useCallback(
    (saved: AppSettings) => {
      setSettings({ ...saved, activeSection: settingsRef.current.activeSection });
    },
    [setSettings],
  );

  const openInCompare = useCallback(
    (trackPath: string, referencePath: string | null, mode: CompareMode = "reference") => {
      setProjectLoadRequest(navigation.post({ trackPath, referencePath, mode }));
      selectSection("reference");
      showToast(translate(settingsRef.current.language, "projects.openingCompare"), "info");
    },
    [selectSection, showToast, navigation],
  );

  const runCommand = useCallback(
    (command: PaletteCommand) => {
      setPaletteOpen(false);
      switch (command.id) {
        case "open-audio-file":
          openAudioFile();
          return;
        case "find-direction":
          selectSection("home");
          postRequest("direction");
          return;
        case "setup-production":
          selectSection("home");
          postRequest("production");
          return;
        case "open-start":
          openStart();
          return;
        case "clear-current-session":
          clear_current_session().then(
            () => {
              setSelectedAudio(null);
              showToast(translate(settingsRef.current.language, "app.currentSessionCleared"), "success");
              setRecentRevision((value) => value + 1);
            },
            (error: unknown) => showToast(map_error_message(settingsRef.current.language, error), "danger"),
          );
          return;
        default:
          if (command.targetSectionId) {
            selectSection(command.targetSectionId);
          }
          showToast(command.title, "info");
      }
    },
    [openAudioFile, openStart, selectSection, showToast, postRequest],
  );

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
      onContinueCheck: (entry) => {
        inspect_audio_file(entry.path).then(
          (info) => {
            setSelectedAudio(info);
            setSessionSnapshot({ path: entry.path, targetId: entry.targetId, result: entry.analysis, historyEntry: entry });
            selectSection("analyzer");
            showToast(translate(settingsRef.current.language, "app.restored", { fileName: info.fileName }), "success");
          },
          (error: unknown) => showToast(map_error_message(settingsRef.current.language, error), "danger"),
        );
      },
      onOpenProject: (projectId, tab = null) => {
        setOpenRequest(navigation.post({ projectId, tab }));
        selectSection("projects");
      },
    },
    analyzer: {
      dialogRequest: requests.dialog,
      selectedAudioInfo: selectedAudio,
      language,
      showTechnicalDetailsByDefault: settings.showTechnicalDetailsByDefault,
      recentRevision,
      sessionSnapshot,
      onAudioInfoChange: (info) => {
        setSelectedAudio(info);
        advanceTour("file-selected");
        showToast(translate(settingsRef.current.language, "app.selected", { fileName: info.fileName }), "success");
      },
      onSessionSnapshotChange: setSessionSnapshot,
      onOpenInReference: () => {
        const lang = settingsRef.current.language;
        if (!selectedAudio) {
          showToast(translate(lang, "app.selectAudioFirst"), "warning");
          return;
        }
        setProjectLoadRequest(navigation.post({ trackPath: selectedAudio.path, referencePath: null, mode: "reference" }));
        selectSection("reference");
        showToast(translate(lang, "app.referenceReady", { fileName: selectedAudio.fileName }), "success");
      },
      onOpenProjects: (entry) => {
        setCurrentEntry(entry);
        selectSection("projects");
        showToast(translate(settingsRef.current.language, "projects.addToProject"), "info");
      },
      onAnalysisComplete: () => advanceTour("analysis-completed"),
      onStatusChange: showToast,
    },
    reference: {
      selectedAudioInfo: selectedAudio,
      projectLoadRequest,
      language,
      referencePlayerSettings: settings.referencePlayer,
      showTechnicalDetailsByDefault: settings.showTechnicalDetailsByDefault,
      isKeyboardEnabled,
      onAudioInfoChange: (info) => {
        setSelectedAudio(info);
        advanceTour("file-selected");
        showToast(translate(settingsRef.current.language, "app.selected", { fileName: info.fileName }), "success");
      },
      onReferencePlayerSettingsChange: (player: ReferencePlayerSettings) => {
        const record = { ...settingsRef.current, referencePlayer: player };
        setSettings(record);
        scheduler.schedule(record);
      },
      onReferencePlayerSettingsCommit: (patch) => {
        const record = { ...settingsRef.current, referencePlayer: { ...settingsRef.current.referencePlayer, ...patch } };
        setSettings(record);
        scheduler.saveNow(record).catch(ignore);
      },
      onStatusChange: showToast,
    },
    projects: {
      language,
      currentEntry,
      openRequest,
      onOpenInCompare: openInCompare,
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
  const modalOpen = paletteOpen || onboarding?.kind === "welcome";
  const renderScreen = SCREENS[section];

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
        <div key={section} className="workspace-body workspace-body-enter" data-section={section} aria-label={title}>
          {section === "settings" ? (
            <SettingsPanel
              settings={settings}
              language={language}
              onSaveSettings={saveSettingsNow}
              onSettingsSaved={onSettingsSaved}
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
        <CommandPalette language={language} commands={commands} onRun={runCommand} onClose={() => setPaletteOpen(false)} />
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
      {toast ? (
        <UiToast key={toast.id} tone={toast.tone} dismissLabel={translate(language, "app.dismissStatus")} onDismiss={closeToast}>
          {toast.message}
        </UiToast>
      ) : null}
    </main>
  );
}
