import type { EarTrainingProgress, EarTrainingSessionRecord } from "../types/records";
import { invoke_command } from "./host";

/** The stored progress: the last 24 session summaries, oldest first. */
export function load_ear_training_progress(): Promise<EarTrainingProgress> {
  return invoke_command<EarTrainingProgress>("load_ear_training_progress");
}

/** Stores a finished session's summary; answers the whole updated progress. */
export function record_ear_training_session(session: EarTrainingSessionRecord): Promise<EarTrainingProgress> {
  return invoke_command<EarTrainingProgress>("record_ear_training_session", { session });
}

/** Empties the stored progress; answers the empty progress. */
export function reset_ear_training_progress(): Promise<EarTrainingProgress> {
  return invoke_command<EarTrainingProgress>("reset_ear_training_progress");
}
