// The folder flow of Batch Check and Stem Set Check on a screen: the folder pick and scan, at most one run at
// a time, the progress events of the run's job while `enabled`, and a stop of the run when the screen goes.

import { useCallback, useEffect, useRef } from "react";
import { cancel_audio_analysis, scan_audio_folder } from "../../api/audio";
import { listen_analysis_progress, pick_folder } from "../../api/host";
import { useHostEvent } from "../../shell/useHostEvent";
import { FolderRun, pick_and_scan_folder, type FolderPick, type RunningJob } from "./folderRun";

export interface FolderRunOptions {
  /** Whether the screen follows progress events now. */
  enabled: boolean;
  onProgress: (job: RunningJob, progress: number) => void;
  onProgressUnavailable: () => void;
}

export interface FolderRunControls {
  /** Opens the folder dialog titled `title`, then scans the chosen folder. */
  pickFolder: (title: string, onScanning: () => void) => Promise<FolderPick>;
  /** A new run, or null while one is on. */
  begin: () => FolderRun | null;
  /** Marks `run` as over; a next one can begin. */
  end: (run: FolderRun) => void;
  isRunning: () => boolean;
  cancel: () => void;
}

export function useFolderRun({ enabled, onProgress, onProgressUnavailable }: FolderRunOptions): FolderRunControls {
  const current = useRef<FolderRun | null>(null);
  const runCounter = useRef(0);

  useHostEvent(
    listen_analysis_progress,
    (payload) => {
      const job = current.current?.job_of(payload.jobId);
      if (job) onProgress(job, payload.progress);
    },
    { enabled, onUnavailable: onProgressUnavailable },
  );

  const cancel = useCallback(() => current.current?.cancel(), []);
  // Leaving the screen stops a running check.
  useEffect(() => cancel, [cancel]);

  const pickFolder = useCallback(
    (title: string, onScanning: () => void) => pick_and_scan_folder({ pick: () => pick_folder(title), scan: scan_audio_folder }, onScanning),
    [],
  );
  const begin = useCallback(() => {
    if (current.current !== null) return null;
    const run = new FolderRun(`${Date.now()}-${runCounter.current}`, cancel_audio_analysis);
    runCounter.current += 1;
    current.current = run;
    return run;
  }, []);
  const end = useCallback((run: FolderRun) => {
    if (current.current === run) current.current = null;
  }, []);
  const isRunning = useCallback(() => current.current !== null, []);

  return { pickFolder, begin, end, isRunning, cancel };
}
