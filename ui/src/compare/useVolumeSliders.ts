// The two slots' volume sliders. Volumes bypass the screen's busy flag: one send per slot is on its way,
// later values wait and only the latest is sent; the slider shows the user's value until the engine has
// answered it, and a release commits it once (./volumeSlider).

import { useRef, useState } from "react";
import { set_playback_slot_volume } from "../api/playback";
import type { AnswerScope } from "../shell/lateAnswers";
import type { PlaybackSlotId, PlaybackState } from "../types/records";
import { idle_volume_slider, volume_answered, volume_changed, volume_released, type VolumeSliderState } from "./volumeSlider";

type VolumeSliders = Record<PlaybackSlotId, VolumeSliderState>;

export interface VolumeSlidersOptions {
  answers: AnswerScope;
  /** Takes the engine's answer to a send. */
  onAnswer: (state: PlaybackState) => void;
  onFailure: (error: unknown) => void;
  /** Hears the value a release commits. */
  onCommit: (slot: PlaybackSlotId, volume: number) => void;
}

export function useVolumeSliders({ answers, onAnswer, onFailure, onCommit }: VolumeSlidersOptions) {
  // The sliders' sends and unanswered values; the ref is read by the sends, the state by rendering.
  const [sliderStates, setSliderStates] = useState<VolumeSliders>({ a: idle_volume_slider, b: idle_volume_slider });
  const sliders = useRef<VolumeSliders>({ a: idle_volume_slider, b: idle_volume_slider });

  const setSlider = (slot: PlaybackSlotId, next: VolumeSliderState) => {
    const all = { ...sliders.current, [slot]: next };
    sliders.current = all;
    if (!answers.dropped()) setSliderStates(all);
  };
  const sendVolume = (slot: PlaybackSlotId, volume: number) => {
    set_playback_slot_volume(slot, volume)
      .then(
        (state) => {
          if (answers.dropped()) return;
          onAnswer(state);
        },
        onFailure,
      )
      .finally(() => {
        if (answers.dropped()) return;
        const answer = volume_answered(sliders.current[slot]);
        setSlider(slot, answer.state);
        if (answer.send !== null) sendVolume(slot, answer.send);
      });
  };
  const changeVolume = (slot: PlaybackSlotId, volume: number) => {
    const step = volume_changed(sliders.current[slot], volume);
    setSlider(slot, step.state);
    if (step.send !== null) sendVolume(slot, step.send);
  };
  const releaseVolume = (slot: PlaybackSlotId) => {
    const released = volume_released(sliders.current[slot]);
    if (released.commit === null) return;
    setSlider(slot, released.state);
    onCommit(slot, released.commit);
  };

  return { sliderStates, changeVolume, releaseVolume };
}
