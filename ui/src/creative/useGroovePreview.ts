// The questionnaire's groove previews: one plays at a time, it stops by itself at its end, and closing the
// workspace stops it.

import { useCallback, useEffect, useRef, useState } from "react";
import { play_groove_preview, type GroovePreviewHandle } from "./groovePreview";

export function useGroovePreview() {
  const [playingGroove, setPlayingGroove] = useState<string | null>(null);
  const [rhythmError, setRhythmError] = useState(false);
  const preview = useRef<GroovePreviewHandle | null>(null);
  const previewTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const stopPreview = useCallback(() => {
    if (previewTimer.current !== null) clearTimeout(previewTimer.current);
    previewTimer.current = null;
    preview.current?.stop();
    preview.current = null;
  }, []);

  useEffect(() => stopPreview, [stopPreview]);

  /** Stops any preview; its button shows Play again. */
  const stopAll = () => {
    stopPreview();
    setPlayingGroove(null);
  };

  const togglePreview = (grooveId: string) => {
    const wasPlaying = playingGroove === grooveId;
    stopAll();
    if (wasPlaying) return;
    try {
      const handle = play_groove_preview(grooveId);
      preview.current = handle;
      setPlayingGroove(grooveId);
      setRhythmError(false);
      previewTimer.current = setTimeout(() => {
        previewTimer.current = null;
        preview.current = null;
        setPlayingGroove(null);
      }, handle.durationMs);
    } catch {
      setRhythmError(true);
    }
  };

  return { playingGroove, rhythmError, togglePreview, stopAll };
}
