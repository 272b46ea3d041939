import type { ExportNameCheck } from "../types/records";
import { invoke_command } from "./host";

// File operations on the user's files.

/** Shows the file in the system's file manager. */
export function reveal_in_finder(path: string): Promise<void> {
  return invoke_command<void>("reveal_in_finder", { path });
}

/** Where renaming `sourcePath` to `fileName` (in its own folder) would land, and whether that name is taken. */
export function check_export_name_destination(sourcePath: string, fileName: string): Promise<ExportNameCheck> {
  return invoke_command<ExportNameCheck>("check_export_name_destination", { sourcePath, fileName });
}

/** Renames the file within its folder, never over another file; answers the new path. */
export function rename_export_file(sourcePath: string, fileName: string): Promise<string> {
  return invoke_command<string>("rename_export_file", { sourcePath, fileName });
}
