import { useCallback, useRef, useState } from "react";
import type { StatusReporter } from "../shell/screenProps";
import type { UiTone } from "../shell/kit";

/** A tool's own status line, which also goes to the shell when `report` is asked for. */
export function useToolStatus(initial: string, onStatusChange: StatusReporter) {
  const [status, setStatus] = useState(initial);
  const reporter = useRef(onStatusChange);
  reporter.current = onStatusChange;
  const show = useCallback((text: string, report = true, tone: UiTone = "info") => {
    setStatus(text);
    if (report) reporter.current(text, tone);
  }, []);
  return [status, show] as const;
}
