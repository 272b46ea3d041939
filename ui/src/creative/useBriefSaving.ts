// The saving of each new brief: handed to the project's save (its state following the answer of the latest
// brief only), or, standalone, handed over to the page that holds it.

import { useCallback, useRef, useState } from "react";
import type { CreativeBriefDraft } from "../types/records";
import { stale_save_state } from "./creativeFlow";
import type { CreativePersistenceMode, CreativeSaveState } from "./saveStatus";

export function useBriefSaving(
  initialBrief: CreativeBriefDraft | null,
  restored: boolean,
  persistenceMode: CreativePersistenceMode,
  onSave: ((brief: CreativeBriefDraft | null) => Promise<unknown>) | undefined,
  onBriefChange: ((brief: CreativeBriefDraft | null) => void) | undefined,
) {
  const [saveState, setSaveState] = useState<CreativeSaveState>(restored ? "saved" : "idle");
  const [briefHandedOver, setBriefHandedOver] = useState(false);
  const lastBrief = useRef<CreativeBriefDraft | null>(initialBrief);
  const saveStateRef = useRef(saveState);
  saveStateRef.current = saveState;
  const onSaveRef = useRef(onSave);
  onSaveRef.current = onSave;
  const onBriefChangeRef = useRef(onBriefChange);
  onBriefChangeRef.current = onBriefChange;

  const persist = useCallback(
    (brief: CreativeBriefDraft | null) => {
      lastBrief.current = brief;
      if (persistenceMode === "standalone") {
        onBriefChangeRef.current?.(brief);
        setBriefHandedOver(brief !== null);
        setSaveState(brief ? "dirty" : "idle");
        return;
      }
      setSaveState("saving");
      const save = onSaveRef.current;
      const pending = save ? Promise.resolve().then(() => save(brief)) : Promise.reject(new Error("no save handler"));
      pending.then(
        () => {
          if (lastBrief.current === brief) setSaveState(brief ? "saved" : "idle");
        },
        () => {
          if (lastBrief.current === brief) setSaveState("error");
        },
      );
    },
    [persistenceMode],
  );

  return {
    saveState,
    briefHandedOver,
    /** True while a save runs: read at once by a click, before its state has rendered. */
    isSaving: () => saveStateRef.current === "saving",
    persist,
    retry: () => persist(lastBrief.current),
    markStale: () => setSaveState(stale_save_state),
  };
}
