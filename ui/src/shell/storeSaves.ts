// Saves that follow the work a screen was asked for (the recent-files list, the session's file, a history
// entry): the work has been done by the time they run, so a store that cannot be written must not undo it.
// The screen goes on with what it got and says what could not be kept. A failed save the user asked for
// (a report file) says what failed and why.

import { is_storage_error, map_error_message } from "../api/host";
import { add_recent_file, open_recent_file } from "../api/recent";

/** How a follow-up save ended: kept, or not kept because the local data store failed. */
export type FollowUpSave = { kept: true } | { kept: false; failure: unknown };

/**
 * Runs the follow-up saves in order. A failure of the store itself ends them and is answered as not kept;
 * any other rejection (the file went away, the arguments were refused) is the work's own and is thrown on.
 */
export async function run_follow_up_saves(saves: ReadonlyArray<() => Promise<unknown>>): Promise<FollowUpSave> {
  for (const save of saves) {
    try {
      await save();
    } catch (failure) {
      if (!is_storage_error(failure)) throw failure;
      return { kept: false, failure };
    }
  }
  return { kept: true };
}

/**
 * The saves that follow opening an audio file: the path put at the front of the recent list (`listed`), then
 * made the session's file (`current`), as run_follow_up_saves runs them.
 */
export function remember_opened_file(path: string, { listed, current }: { listed: boolean; current: boolean }): Promise<FollowUpSave> {
  const saves: Array<() => Promise<unknown>> = [];
  if (listed) saves.push(() => add_recent_file(path));
  if (current) saves.push(() => open_recent_file(path));
  return run_follow_up_saves(saves);
}

/** A notification that says what failed and why: the failure text, then the mapped reason of the rejection. */
export function failure_with_reason(language: string, failed: string, failure: unknown): string {
  return `${failed}. ${map_error_message(language, failure)}`;
}
