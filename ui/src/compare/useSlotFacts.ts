// The facts of the files in Compare's two slots, as inspecting them answered. A load sets them itself; a
// loaded file whose facts the screen does not have yet (for instance after a return to the screen) is
// inspected once, and an answer for a file the slot no longer holds is dropped.

import { useEffect, useRef, useState } from "react";
import { inspect_audio_file } from "../api/session";
import type { AnswerScope } from "../shell/lateAnswers";
import type { AudioFileInfo, PlaybackSlotId } from "../types/records";

export type SlotFacts = Record<PlaybackSlotId, AudioFileInfo | null>;

const SLOTS: readonly PlaybackSlotId[] = ["a", "b"];

/** `ready`: the screen knows what the engine holds; `pathA`, `pathB`: the files the slots hold. */
export function useSlotFacts(ready: boolean, pathA: string | null, pathB: string | null, answers: AnswerScope) {
  const [inspected, setInspected] = useState<SlotFacts>({ a: null, b: null });
  const inspecting = useRef(new Set<string>());

  useEffect(() => {
    if (!ready) return;
    for (const slot of SLOTS) {
      const path = slot === "a" ? pathA : pathB;
      if (!path || inspected[slot]?.path === path || inspecting.current.has(`${slot}:${path}`)) continue;
      const key = `${slot}:${path}`;
      inspecting.current.add(key);
      answers.follow(
        inspect_audio_file(path).finally(() => inspecting.current.delete(key)),
        (info) => setInspected((facts) => (facts[slot]?.path === path ? facts : { ...facts, [slot]: info })),
      );
    }
  }, [ready, pathA, pathB, inspected, answers]);

  return { inspected, setInspected };
}
