// The shell's one toast: a newer toast replaces the shown one and starts its own time; a toast closes by
// itself, a danger one later than the others.

import { useCallback, useEffect, useRef, useState } from "react";
import type { UiTone } from "./kit";

export interface ToastState {
  id: number;
  message: string;
  tone: UiTone;
}

const TOAST_MS = 4200;
const DANGER_TOAST_MS = 6000;

export function useToast() {
  const [toast, setToast] = useState<ToastState | null>(null);
  const toastCounter = useRef(0);

  const showToast = useCallback((message: string, tone: UiTone = "info") => {
    toastCounter.current += 1;
    setToast({ id: toastCounter.current, message, tone });
  }, []);
  const closeToast = useCallback(() => setToast(null), []);

  useEffect(() => {
    if (!toast) {
      return;
    }
    const timer = window.setTimeout(
      () => setToast((shown) => (shown?.id === toast.id ? null : shown)),
      toast.tone === "danger" ? DANGER_TOAST_MS : TOAST_MS,
    );
    return () => window.clearTimeout(timer);
  }, [toast]);

  return { toast, showToast, closeToast };
}
