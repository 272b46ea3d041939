// What the frame does for the screens and the palette (the rules in ./screenCommands): the requests it
// hands a screen to act on once (Track Check's file dialog, Start's flows and its reset, files to Compare,
// a project to show), the file a screen chose or continues with, and the palette's commands, each of which
// closes the palette first.

import { useCallback, useReducer, useState, type RefObject } from "react";
import { map_error_message } from "../api/host";
import { inspect_audio_file } from "../api/session";
import { translate, type SectionId, type TextKey, type TextValues } from "../i18n/translate";
import type { AnalysisHistoryEntry, AppSettings, AudioFileInfo } from "../types/records";
import type { UiTone } from "./kit";
import { NavigationRequests } from "./navigationRequests";
import type { TourEvent } from "./onboarding";
import type { PaletteCommand } from "./palette";
import { NO_HANDOFFS, hand_off, palette_action, screen_request, type ScreenRequestAction } from "./screenCommands";
import type { AnalyzerSessionSnapshot, CompareMode, ProjectLoad } from "./screenProps";

export interface ScreenCommandOptions {
  settingsRef: RefObject<AppSettings>;
  selectSection: (section: SectionId) => void;
  showToast: (message: string, tone: UiTone) => void;
  setPaletteOpen: (open: boolean) => void;
  advanceTour: (event: TourEvent) => void;
  selectedAudio: AudioFileInfo | null;
  setSelectedAudio: (info: AudioFileInfo | null) => void;
  clearCurrentFile: () => void;
}

export function useScreenCommands({
  settingsRef,
  selectSection,
  showToast,
  setPaletteOpen,
  advanceTour,
  selectedAudio,
  setSelectedAudio,
  clearCurrentFile,
}: ScreenCommandOptions) {
  const [navigation] = useState(() => new NavigationRequests());
  const [handoffs, handOff] = useReducer(hand_off, NO_HANDOFFS);
  const setSessionSnapshot = useCallback(
    (snapshot: AnalyzerSessionSnapshot | null) => handOff({ kind: "snapshot", snapshot }),
    [],
  );

  const text = useCallback(
    (key: TextKey, values?: TextValues) => translate(settingsRef.current.language, key, values),
    [settingsRef],
  );

  /** Shows the section and hands its screen a new request, which stays until the next of its kind. */
  const runRequest = useCallback(
    ({ section, request: kind, toastKey }: ScreenRequestAction) => {
      selectSection(section);
      const request = navigation.post();
      handOff({ kind: "request", request: kind, value: request });
      if (toastKey) {
        showToast(text(toastKey), "info");
      }
    },
    [navigation, selectSection, showToast, text],
  );

  const openAudioFile = useCallback(() => runRequest(screen_request("open-audio-file")), [runRequest]);
  const openStart = useCallback(() => runRequest(screen_request("open-start")), [runRequest]);

  const showInCompare = useCallback(
    (load: ProjectLoad, toast: string, tone: UiTone) => {
      handOff({ kind: "compare", load: navigation.post(load) });
      selectSection("reference");
      showToast(toast, tone);
    },
    [navigation, selectSection, showToast],
  );

  /** A project's track (and reference) to Compare. */
  const openInCompare = useCallback(
    (trackPath: string, referencePath: string | null, mode: CompareMode = "reference") =>
      showInCompare({ trackPath, referencePath, mode }, text("projects.openingCompare"), "info"),
    [showInCompare, text],
  );

  /** Track Check's file to Compare's slot A. */
  const openInReference = useCallback(() => {
    if (!selectedAudio) {
      showToast(text("app.selectAudioFirst"), "warning");
      return;
    }
    showInCompare(
      { trackPath: selectedAudio.path, referencePath: null, mode: "reference" },
      text("app.referenceReady", { fileName: selectedAudio.fileName }),
      "success",
    );
  }, [selectedAudio, showInCompare, showToast, text]);

  /** A file chosen in Track Check or Compare becomes the current one; a tour waiting for it goes on. */
  const chooseFile = useCallback(
    (info: AudioFileInfo) => {
      setSelectedAudio(info);
      advanceTour("file-selected");
      showToast(text("app.selected", { fileName: info.fileName }), "success");
    },
    [advanceTour, setSelectedAudio, showToast, text],
  );

  /** Start's card for the last check: Track Check opens with that file and its result. */
  const continueCheck = useCallback(
    (entry: AnalysisHistoryEntry) => {
      inspect_audio_file(entry.path).then(
        (info) => {
          setSelectedAudio(info);
          setSessionSnapshot({ path: entry.path, targetId: entry.targetId, result: entry.analysis, historyEntry: entry });
          selectSection("analyzer");
          showToast(text("app.restored", { fileName: info.fileName }), "success");
        },
        (error: unknown) => showToast(map_error_message(settingsRef.current.language, error), "danger"),
      );
    },
    [selectSection, setSelectedAudio, setSessionSnapshot, settingsRef, showToast, text],
  );

  const openProject = useCallback(
    (projectId: string, tab: string | null = null) => {
      handOff({ kind: "project", open: navigation.post({ projectId, tab }) });
      selectSection("projects");
    },
    [navigation, selectSection],
  );

  /** A check's history entry, offered to the projects screen to be added to a project. */
  const addToProject = useCallback(
    (entry: AnalysisHistoryEntry) => {
      handOff({ kind: "entry", entry });
      selectSection("projects");
      showToast(text("projects.addToProject"), "info");
    },
    [selectSection, showToast, text],
  );

  const runCommand = useCallback(
    (command: PaletteCommand) => {
      setPaletteOpen(false);
      const action = palette_action(command);
      switch (action.kind) {
        case "request":
          runRequest(action);
          return;
        case "clear-session":
          clearCurrentFile();
          return;
        case "show":
          if (action.section) {
            selectSection(action.section);
          }
          showToast(action.toast, "info");
      }
    },
    [clearCurrentFile, runRequest, selectSection, setPaletteOpen, showToast],
  );

  return {
    ...handoffs,
    setSessionSnapshot,
    openAudioFile,
    openStart,
    openInCompare,
    openInReference,
    chooseFile,
    continueCheck,
    openProject,
    addToProject,
    runCommand,
  };
}
