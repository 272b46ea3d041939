// Loading files into Compare's slots: one file at a time (inspected, recorded among the recent files, made
// the application's current file when it goes into A, loaded, and its slot selected when the active one
// cannot play), a pair sent by another screen, and the application's current file, which goes into A once
// and again when another file became current.

import { useEffect, useEffectEvent, useRef, type Dispatch, type SetStateAction } from "react";
import { clear_playback_slot, load_playback_slot, select_playback_slot } from "../api/playback";
import { inspect_audio_file } from "../api/session";
import { path_basename } from "../check";
import { slot_in_sentence, translate } from "../i18n/translate";
import { take_request } from "../shell/navigationRequests";
import type { ProjectLoad, ProjectLoadRequest } from "../shell/screenProps";
import { remember_opened_file } from "../shell/storeSaves";
import type { AudioFileInfo, PlaybackSlotId } from "../types/records";
import { slot_result_text } from "./CompareControls";
import { both_slots_ready } from "./playerModel";
import { current_file_to_load, load_selects_slot, pair_has_reference, pair_ready_outcome, slot_load_outcome } from "./slotLoadModel";
import type { CompareScreen } from "./compareScreen";
import type { SlotFacts } from "./useSlotFacts";

export interface SlotLoadOptions {
  screen: CompareScreen;
  /** The screen knows what the engine holds. */
  initialised: boolean;
  selectedAudioInfo: AudioFileInfo | null;
  projectLoadRequest: ProjectLoadRequest | null;
  setInspected: Dispatch<SetStateAction<SlotFacts>>;
  onAudioInfoChange: (info: AudioFileInfo) => void;
  /** A load left both slots ready. */
  onPairReady: () => void;
}

export function useSlotLoads({ screen, initialised, selectedAudioInfo, projectLoadRequest, setInspected, onAudioInfoChange, onPairReady }: SlotLoadOptions) {
  const { desktop, answers, language, setBusy, setPlayback, setMode, label, report, reportFailure } = screen;
  /** The file slot A holds. */
  const pathA = screen.playback.slots.a.loadedPath;
  const currentFileLoaded = useRef<string | null>(null);
  // Whether the last load's recent-files saves were kept, for a sequence of loads that reports at its end.
  const lastLoadRemembered = useRef(true);

  /** Inspect, record, (make current,) load, and select the slot when the active one cannot play. */
  const loadFile = async (slot: PlaybackSlotId, path: string, asCurrent: boolean): Promise<boolean> => {
    setBusy(true);
    try {
      const info = await inspect_audio_file(path);
      if (answers.dropped()) return false;
      setInspected((facts) => ({ ...facts, [slot]: info }));
      // A store that cannot keep the recent files does not keep the file out of its slot.
      const saves = await remember_opened_file(info.path, { listed: true, current: asCurrent });
      if (answers.dropped()) return false;
      lastLoadRemembered.current = saves.kept;
      if (asCurrent) {
        currentFileLoaded.current = info.path;
        onAudioInfoChange(info);
      }
      let state = await load_playback_slot(slot, info.path);
      if (load_selects_slot(state)) state = await select_playback_slot(slot);
      if (answers.dropped()) return false;
      const loaded = state.slots[slot];
      const outcome = slot_load_outcome(loaded, saves.kept);
      const text =
        outcome.key === "reference.slotStatusResult"
          ? slot_result_text(language, label(slot), loaded.status)
          : translate(language, outcome.key, { slot: label(slot) });
      setPlayback(state);
      if (both_slots_ready(state)) onPairReady();
      report(text, outcome.kind);
      return loaded.status === "ready";
    } catch (error) {
      reportFailure(error, translate(language, "reference.loadFailed", { slot: slot_in_sentence(language, label(slot)) }));
      return false;
    } finally {
      setBusy(false);
    }
  };
  const loadFileRef = useRef(loadFile);
  loadFileRef.current = loadFile;

  // A pair sent by another screen, loaded once: the request records that it was taken. The request is the
  // trigger; the load reads the props and handlers of the render that took it.
  const loadProjectPair = useEffectEvent((request: ProjectLoad) => {
    setMode(request.mode);
    currentFileLoaded.current = request.trackPath;
    const hasReference = pair_has_reference(request);
    (async () => {
      try {
        if (!hasReference) {
          const cleared = await clear_playback_slot("b");
          if (answers.dropped()) return;
          setPlayback(cleared);
          setInspected((facts) => ({ ...facts, b: null }));
        }
        if (!(await loadFileRef.current("a", request.trackPath, true))) return;
        let remembered = lastLoadRemembered.current;
        if (hasReference && !(await loadFileRef.current("b", request.referencePath as string, false))) return;
        remembered &&= lastLoadRemembered.current;
        const state = await select_playback_slot("a");
        if (answers.dropped()) return;
        setPlayback(state);
        const outcome = pair_ready_outcome(remembered);
        report(translate(language, outcome.key, { fileName: path_basename(request.trackPath) }), outcome.kind);
      } catch (error) {
        reportFailure(error, translate(language, "reference.projectVersionFailed"));
      }
    })();
  });
  useEffect(() => {
    if (!desktop || !initialised || !projectLoadRequest || !take_request(projectLoadRequest)) return;
    loadProjectPair(projectLoadRequest.payload);
  }, [desktop, initialised, projectLoadRequest]);

  // The application's current file goes into A once, and again when another file became current.
  useEffect(() => {
    if (!desktop || !initialised) return;
    const pairWaiting = !!projectLoadRequest && !projectLoadRequest.taken;
    const path = current_file_to_load(selectedAudioInfo?.path ?? null, pathA, currentFileLoaded.current, pairWaiting);
    if (path === null) return;
    currentFileLoaded.current = path;
    void loadFileRef.current("a", path, true);
  }, [desktop, initialised, selectedAudioInfo, pathA, projectLoadRequest]);

  return { loadFile, loadFileRef };
}
