import { useCallback, useEffect, useRef, useState } from "react";
import type { EarTrainingRound } from "./exercises";
import { play_ear_training_round, type EarTrainingPlayback, type EarTrainingTarget } from "./playback";

export interface EarTrainingPlayer {
  /** The target that is playing, or null. */
  playing: EarTrainingTarget | null;
  /** Plays a target; pressing the playing target again stops it. Must be called from the user's handler. */
  play: (round: EarTrainingRound, target: EarTrainingTarget, level: number) => void;
  stop: () => void;
}

/** One player per view that plays sound: one playback at a time, stopped when the view goes. */
export function useEarTrainingPlayer(onAudioError: () => void): EarTrainingPlayer {
  const [playing, setPlaying] = useState<EarTrainingTarget | null>(null);
  const playbackRef = useRef<EarTrainingPlayback | null>(null);
  const targetRef = useRef<EarTrainingTarget | null>(null);
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const errorRef = useRef(onAudioError);
  errorRef.current = onAudioError;

  const stop = useCallback(() => {
    if (timerRef.current !== null) {
      clearTimeout(timerRef.current);
      timerRef.current = null;
    }
    playbackRef.current?.stop();
    playbackRef.current = null;
    targetRef.current = null;
    setPlaying(null);
  }, []);

  const play = useCallback(
    (round: EarTrainingRound, target: EarTrainingTarget, level: number) => {
      const previous = targetRef.current;
      if (previous !== null) {
        stop();
        if (previous === target) {
          return;
        }
      }
      try {
        const playback = play_ear_training_round(round, target, level);
        playbackRef.current = playback;
        targetRef.current = target;
        setPlaying(target);
        timerRef.current = setTimeout(() => {
          timerRef.current = null;
          playbackRef.current = null;
          targetRef.current = null;
          setPlaying(null);
        }, playback.durationMs);
      } catch {
        stop();
        errorRef.current();
      }
    },
    [stop],
  );

  useEffect(() => stop, [stop]);

  return { playing, play, stop };
}
