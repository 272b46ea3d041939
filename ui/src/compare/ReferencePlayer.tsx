// The Compare screen: two files in the backend's playback slots A and B, loaded in a setup stage and then
// played, switched and measured side by side in the A/B workspace. The engine holds everything that
// outlives the screen; the screen shows the state each playback command answers.

import { useMemo, useRef, useState } from "react";
import {
  is_desktop_shell,
  map_error_message,
  pick_audio_file,
} from "../api/host";
import { MetricTile } from "../check";
import { format_localized_number } from "../i18n/format";
import { slot_label, translate, type TextKey } from "../i18n/translate";
import { UiButton, UiSegmentedControl, UiTabs, useViewFocus } from "../shell/kit";
import { useScreenAnswers } from "../shell/lateAnswers";
import { status_line, status_tone, type StatusLine, type StatusLineKind } from "../shell/statusLine";
import type { CompareMode, ReferencePlayerProps } from "../shell/screenProps";
import type { PlaybackSlotId } from "../types/records";
import { slot_comparison_input } from "./abComparison";
import {
  ComparePairHeader,
  LoudnessMatchToggle,
  SlotCard,
  SlotFilePicker,
  SlotVolumeControl,
  slot_result_text,
} from "./CompareControls";
import { CompareTransport } from "./CompareTransport";
import { MasterComparison, MeasurementOverview } from "./MeasurementOverview";
import {
  both_slots_ready,
  compare_stage,
  next_slot_to_fill,
  player_status_line,
  ready_slot_count,
  resting_status,
  setup_count_tone,
  type CompareView,
  type PlayerKeyAction,
} from "./playerModel";
import type { CompareScreen } from "./compareScreen";
import { ReferenceLibrary } from "./ReferenceLibrary";
import { useSlotDrops } from "./useSlotDrops";
import { useSlotFacts } from "./useSlotFacts";
import { useSlotLoads } from "./useSlotLoads";
import { usePlaybackMirror } from "./usePlaybackMirror";
import { SpectrumComparisonView } from "./SpectrumComparisonView";
import { shown_volume } from "./volumeSlider";
import { usePlayerKeys } from "./usePlayerKeys";
import { usePlayerSettingsMirror } from "./usePlayerSettingsMirror";
import { usePlayerTransport } from "./usePlayerTransport";
import { useVolumeSliders } from "./useVolumeSliders";
import { dialog_title } from "../i18n/texts/saveDialogs";

const SLOTS: readonly PlaybackSlotId[] = ["a", "b"];


export function ReferencePlayer({
  selectedAudioInfo,
  projectLoadRequest,
  language,
  referencePlayerSettings,
  showTechnicalDetailsByDefault,
  isKeyboardEnabled,
  onAudioInfoChange,
  onReferencePlayerSettingsChange,
  onReferencePlayerSettingsCommit,
  onStatusChange,
}: ReferencePlayerProps) {
  const desktop = is_desktop_shell();
  // The line this visit last reported; until it reports, the line tells what the slots hold.
  const [statusLine, setStatusLine] = useState<StatusLine | null>(null);
  const [busy, setBusyState] = useState(false);
  const [mode, setModeState] = useState<CompareMode>("reference");
  const [view, setView] = useState<CompareView>("listen");
  const [editingFiles, setEditingFiles] = useState(false);
  const [masterTargetId, setMasterTargetId] = useState("streaming");

  const answers = useScreenAnswers();
  const busyRef = useRef(false);
  const { playback, setPlayback, initialised, polled } = usePlaybackMirror(desktop, busy, busyRef, answers);
  const rootRef = useRef<HTMLDivElement>(null);
  const modeRef = useRef<CompareMode>("reference");

  const setBusy = (value: boolean) => {
    busyRef.current = value;
    if (!answers.dropped()) setBusyState(value);
  };
  const setMode = (value: CompareMode) => {
    modeRef.current = value;
    setModeState(value);
  };
  const label = (slot: PlaybackSlotId) => slot_label(language, slot, modeRef.current);
  const labels = { a: slot_label(language, "a", mode), b: slot_label(language, "b", mode) };

  const report = (text: string, kind: StatusLineKind = "idle") => {
    if (answers.dropped()) return;
    setStatusLine(status_line(kind, text));
    onStatusChange(text, status_tone(kind));
  };
  // A failure reads as one on the line and in the notification.
  const reportFailure = (error: unknown, failure: string) => {
    if (answers.dropped()) return;
    setStatusLine(status_line("failure", map_error_message(language, error)));
    onStatusChange(failure, status_tone("failure"));
  };

  // Loaded files whose facts the screen does not have yet (for instance after a return to the screen).
  const pathA = playback.slots.a.loadedPath;
  const pathB = playback.slots.b.loadedPath;
  const { inspected, setInspected } = useSlotFacts(desktop && initialised, pathA, pathB, answers);

  const screen: CompareScreen = { desktop, answers, language, playback, setPlayback, setBusy, setMode, label, report, reportFailure, setStatusLine };

  // The stored volumes and match switch reach the engine whenever they change (and at mount).
  const { mirror, commitVolume } = usePlayerSettingsMirror({
    screen,
    settings: referencePlayerSettings,
    onSettingsChange: onReferencePlayerSettingsChange,
    onSettingsCommit: onReferencePlayerSettingsCommit,
  });

  const { loadFile, loadFileRef } = useSlotLoads({
    screen,
    initialised,
    selectedAudioInfo,
    projectLoadRequest,
    setInspected,
    onAudioInfoChange,
    onPairReady: () => {
      setEditingFiles(false);
      setView("listen");
    },
  });

  // Files dragged over the window land on the slot card under the pointer.
  const { dragTarget, cards } = useSlotDrops(desktop, (slot, path) => void loadFileRef.current(slot, path, slot === "a"));

  const stage = compare_stage(playback, editingFiles);
  const active = playback.slots[playback.activeSlot];
  const playing = playback.status === "playing";

  const { pause, selectSlot, seek, playPause, stop, jump, toStart, toggleMatch } = usePlayerTransport(screen, mirror, polled);

  const { sliderStates: volumeSliderStates, changeVolume, releaseVolume } = useVolumeSliders({
    answers,
    onAnswer: (state) => {
      setPlayback(state);
      mirror(state);
    },
    onFailure: (error) => reportFailure(error, translate(language, "reference.volumeFailed")),
    onCommit: (slot, volume) => {
      commitVolume(slot, volume);
      report(translate(language, "reference.volumeUpdated", { slot: label(slot) }));
    },
  });

  const changeFiles = async () => {
    if (playing) await pause();
    if (!answers.dropped()) setEditingFiles(true);
  };

  const chooseFile = async (slot: PlaybackSlotId) => {
    let path: string | null;
    try {
      path = await pick_audio_file(dialog_title(language, "compareSlot"));
    } catch (error) {
      reportFailure(error, translate(language, "audioIntake.dialogUnavailable"));
      return;
    }
    if (path !== null) await loadFile(slot, path, slot === "a");
  };

  const keyActions: Record<PlayerKeyAction, () => void> = {
    toggle: playPause,
    stop,
    selectA: () => selectSlot("a"),
    selectB: () => selectSlot("b"),
    back: () => jump(-5),
    forward: () => jump(5),
  };
  usePlayerKeys(isKeyboardEnabled && view === "listen" && stage === "workspace", busyRef, keyActions);

  const comparison = useMemo(
    () => ({ a: slot_comparison_input(playback.slots.a, inspected.a), b: slot_comparison_input(playback.slots.b, inspected.b) }),
    [playback.slots.a, playback.slots.b, inspected.a, inspected.b],
  );
  const slotError = (slot: PlaybackSlotId) => {
    const error = playback.slots[slot].lastError;
    return error ? map_error_message(language, error) : null;
  };
  const resting = resting_status(playback);
  const shownLine =
    statusLine ??
    (resting.key === "reference.slotStatusResult"
      ? status_line("failure", slot_result_text(language, labels[resting.slot], resting.status))
      : status_line("idle", translate(language, resting.key, resting.key === "reference.slotLoaded" ? { slot: labels[resting.slot] } : {})));
  const line = player_status_line(shownLine, playback.lastError ? map_error_message(language, playback.lastError) : null);
  const readyCount = ready_slot_count(playback);
  const next = next_slot_to_fill(playback);
  // The setup and the A/B workspace take each other's place: the focus that the control which led from
  // one to the other held goes to the setup's heading, or to the workspace's first control.
  useViewFocus(rootRef, stage, stage === "setup" ? ".compare-setup h2" : ".compare-pair-header .ui-button");

  return (
    <div ref={rootRef} className="reference-player" data-stage={stage}>
      <section className="compare-intro">
        <div className="compare-intro-copy">
          <p>{translate(language, mode === "masters" ? "reference.mastersSubtitle" : "reference.subtitle")}</p>
          <p className="compare-intro-note">{translate(language, "reference.localFilesNote")}</p>
        </div>
        <UiSegmentedControl<CompareMode>
          className="compare-mode-control"
          ariaLabel={translate(language, "reference.mode")}
          activeValue={mode}
          onChange={setMode}
          options={[
            { value: "reference", label: translate(language, "reference.modeReference") },
            { value: "masters", label: translate(language, "reference.modeMasters") },
          ]}
        />
      </section>

      {stage === "setup" ? (
        <section className="compare-setup" aria-label={translate(language, "reference.setupTitle")}>
          <header className="compare-setup-header">
            <div>
              <h2>{translate(language, "reference.setupTitle")}</h2>
              <p>{translate(language, "reference.setupHint")}</p>
            </div>
            <strong className="compare-setup-count" data-tone={setup_count_tone(readyCount)}>
              {translate(language, "reference.setupProgress", { count: readyCount })}
            </strong>
          </header>
          <div
            className="compare-file-grid"
            data-tour="compare-files"
            role="group"
            aria-label={translate(language, mode === "masters" ? "reference.masterFileSlotsAria" : "reference.fileSlotsAria")}
          >
            {SLOTS.map((slot) => (
              <SlotFilePicker
                key={slot}
                slot={slot}
                state={playback.slots[slot]}
                label={labels[slot]}
                mode={mode}
                language={language}
                isNext={next === slot}
                dragActive={dragTarget === slot}
                busy={busy}
                errorText={slotError(slot)}
                cardRef={(element) => {
                  cards.current[slot] = element;
                }}
                onChoose={() => void chooseFile(slot)}
              />
            ))}
          </div>
          {mode === "reference" ? (
            <ReferenceLibrary
              language={language}
              disabled={busy}
              onLoadReference={(path) => void loadFile("b", path, false)}
              onStatusChange={(text) => onStatusChange(text, "info")}
            />
          ) : null}
          <footer className="compare-setup-footer">
            <p role="status" data-tone={line.tone}>
              {line.text}
            </p>
            {both_slots_ready(playback) ? (
              <UiButton variant="secondary" onClick={() => setEditingFiles(false)}>
                {translate(language, "reference.returnToListening")}
              </UiButton>
            ) : null}
          </footer>
        </section>
      ) : (
        <>
          <ComparePairHeader state={playback} labels={labels} language={language} busy={busy} onChangeFiles={() => void changeFiles()} />
          <section className="compare-workspace" aria-label={translate(language, "reference.workspaceTitle")}>
            <UiTabs<CompareView>
              className="compare-view-tabs"
              idPrefix="compare-view-tab"
              ariaLabel={translate(language, "reference.viewAria")}
              activeId={view}
              onChange={setView}
              panelId="compare-view-panel"
              items={[
                { id: "listen", label: translate(language, "reference.viewListen") },
                { id: "spectrum", label: translate(language, "reference.viewSpectrum") },
              ]}
            />
            <div id="compare-view-panel" className="compare-view-content" role="tabpanel" aria-labelledby={`compare-view-tab-${view}`}>
              {view === "listen" ? (
                <section className="playback-panel" aria-label={translate(language, "reference.playbackAria")}>
                  <div className="compare-listening-console">
                    <div className="compare-switch-row">
                      <UiSegmentedControl<PlaybackSlotId>
                        className="compare-slot-control"
                        ariaLabel={translate(language, "reference.slotGroupAria")}
                        activeValue={playback.activeSlot}
                        onChange={selectSlot}
                        options={SLOTS.map((slot) => ({
                          value: slot,
                          disabled: busy || playback.slots[slot].status !== "ready",
                          label: (
                            <>
                              <strong>{slot.toUpperCase()}</strong> {labels[slot]}
                            </>
                          ),
                        }))}
                      />
                      <LoudnessMatchToggle state={playback} language={language} busy={busy} onToggle={toggleMatch} />
                    </div>
                    <CompareTransport
                      state={playback}
                      language={language}
                      busy={busy}
                      onToStart={toStart}
                      onJump={jump}
                      onPlayPause={playPause}
                      onStop={stop}
                      onSeek={seek}
                    />
                  </div>
                  <MeasurementOverview a={comparison.a} b={comparison.b} language={language} />
                  <details className="technical-details compare-technical-details" open={showTechnicalDetailsByDefault}>
                    <summary>
                      <span>{translate(language, "reference.professionalSettings")}</span>
                      <span className="technical-details-mode">{translate(language, "analyzer.advancedMode")}</span>
                    </summary>
                    <div className="compare-professional-content">
                      <div className="compare-volume-grid">
                        {SLOTS.map((slot) => (
                          <SlotVolumeControl
                            key={slot}
                            slot={slot}
                            volume={shown_volume(volumeSliderStates[slot], playback.slots[slot].volume)}
                            label={labels[slot]}
                            active={playback.activeSlot === slot}
                            language={language}
                            onChange={changeVolume}
                            onRelease={releaseVolume}
                          />
                        ))}
                      </div>
                      {mode === "masters" ? (
                        <MasterComparison
                          a={comparison.a}
                          b={comparison.b}
                          targetId={masterTargetId}
                          language={language}
                          onTargetChange={setMasterTargetId}
                        />
                      ) : null}
                      <div className="slot-cards">
                        {SLOTS.map((slot) => (
                          <SlotCard
                            key={slot}
                            state={playback.slots[slot]}
                            label={labels[slot]}
                            active={playback.activeSlot === slot}
                            language={language}
                            errorText={slotError(slot)}
                          />
                        ))}
                      </div>
                      <div className="metadata-grid" role="group" aria-label={translate(language, "reference.stateAria")}>
                        <MetricTile label={translate(language, "reference.active")} value={labels[playback.activeSlot]} />
                        <MetricTile
                          label={translate(language, "reference.transport")}
                          value={translate(language, `reference.transport.${playback.status}` as TextKey)}
                        />
                        <MetricTile
                          label={translate(language, "audioMetadata.sampleRate")}
                          value={active.sampleRate !== null ? `${format_localized_number(active.sampleRate, language, 0)} Hz` : "--"}
                        />
                        <MetricTile
                          label={translate(language, "audioMetadata.channels")}
                          value={active.channels !== null ? format_localized_number(active.channels, language, 0) : "--"}
                        />
                      </div>
                    </div>
                  </details>
                  <p
                    className={playback.lastError ? "compare-workspace-status" : "compare-workspace-status visually-hidden"}
                    role="status"
                    data-tone={line.tone}
                  >
                    {line.text}
                  </p>
                </section>
              ) : (
                <SpectrumComparisonView
                  aPath={pathA}
                  bPath={pathB}
                  aLabel={labels.a}
                  bLabel={labels.b}
                  language={language}
                  onStatusChange={(text) => onStatusChange(text, "info")}
                />
              )}
            </div>
          </section>
        </>
      )}
    </div>
  );
}
