import type { AudioFileInfo, CurrentSession } from "../types/records";
import { invoke_command } from "./host";

export function load_current_session(): Promise<CurrentSession> {
  return invoke_command<CurrentSession>("load_current_session");
}

export function clear_current_session(): Promise<CurrentSession> {
  return invoke_command<CurrentSession>("clear_current_session");
}

/** Reads a file's header facts (no decoding). */
export function inspect_audio_file(path: string): Promise<AudioFileInfo> {
  return invoke_command<AudioFileInfo>("inspect_audio_file", { path });
}
