// Saves that follow the work a screen was asked for (the recent-files list, the session's file, a history
// entry): the work has been done by the time they run, so a store that cannot be written must not undo it.
// The screen goes on with what it got and says what could not be kept. A failed save the user asked for
// (a report file) says what failed and why.

import { is_storage_error, map_error_message } from "../api/host";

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

/** A notification that says what failed and why: the failure text, then the mapped reason of the rejection. */
export function failure_with_reason(language: string, failed: string, failure: unknown): string {
  return `${failed}. ${map_error_message(language, failure)}`;
}
