import type { AudioAnalysisResult, AudioFileInfo, NewReferenceEntry, PathAvailability, ReferenceEntry } from "../types/records";
import { invoke_command } from "./host";

// The reference library. Every changing command answers the whole library.

export function load_references(): Promise<ReferenceEntry[]> {
  return invoke_command<ReferenceEntry[]>("load_references");
}

export function add_reference_entry(entry: NewReferenceEntry): Promise<ReferenceEntry[]> {
  return invoke_command<ReferenceEntry[]>("add_reference_entry", { entry });
}

export function update_reference_entry(
  referenceId: string,
  title: string,
  artist: string,
  tags: readonly string[],
  comment: string,
): Promise<ReferenceEntry[]> {
  return invoke_command<ReferenceEntry[]>("update_reference_entry", { referenceId, title, artist, tags, comment });
}

/** Points an entry at another file, with that file's facts and analysis. */
export function relink_reference_entry(
  referenceId: string,
  file: AudioFileInfo,
  analysis: AudioAnalysisResult | null,
): Promise<ReferenceEntry[]> {
  return invoke_command<ReferenceEntry[]>("relink_reference_entry", {
    referenceId,
    path: file.path,
    fileName: file.fileName,
    file,
    analysis,
  });
}

export function delete_reference_entry(referenceId: string): Promise<ReferenceEntry[]> {
  return invoke_command<ReferenceEntry[]>("delete_reference_entry", { referenceId });
}

/** At most this many paths go to one path check. */
export const PATH_CHECK_CHUNK = 250;

/** Which stored paths still name a file; sent in chunks, the answers joined in order. */
export async function check_reference_paths(paths: readonly string[]): Promise<PathAvailability[]> {
  const answers: PathAvailability[] = [];
  for (let start = 0; start < paths.length; start += PATH_CHECK_CHUNK) {
    const chunk = paths.slice(start, start + PATH_CHECK_CHUNK);
    answers.push(...(await invoke_command<PathAvailability[]>("check_reference_paths", { paths: chunk })));
  }
  return answers;
}
