import type { CurrentSession, RecentFile } from "../types/records";
import { invoke_command } from "./host";

// The recent-file commands: the list is newest first and the current session names the open file.

export function load_recent_files(): Promise<RecentFile[]> {
  return invoke_command<RecentFile[]>("load_recent_files");
}

/** Puts the path at the front of the recent list; answers the updated list. */
export function add_recent_file(path: string): Promise<RecentFile[]> {
  return invoke_command<RecentFile[]>("add_recent_file", { path });
}

/** Makes the path the current session's file; rejects for a file that no longer exists. */
export function open_recent_file(path: string): Promise<CurrentSession> {
  return invoke_command<CurrentSession>("open_recent_file", { path });
}
