import { invoke_command } from "./host";

// File operations on the user's files.

/** Shows the file in the system's file manager. */
export function reveal_in_finder(path: string): Promise<void> {
  return invoke_command<void>("reveal_in_finder", { path });
}
