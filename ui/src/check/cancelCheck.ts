// Cancelling a running check. The backend answers whether it found the job; a Cancel pressed right after
// Check can reach it before the check has started, so a cancel that finds nothing is asked again for a
// while, until the check has started (found) or ended (no longer the current job).

/** How long to wait between two asks, and how many asks at the most. */
export const CANCEL_RETRY_MS = 100;
export const CANCEL_ATTEMPTS = 50;

export interface CancelSteps {
  /** Asks the backend to cancel; true when it found the job running. */
  cancel: () => Promise<boolean>;
  /** Whether the job being cancelled is still the screen's current one. */
  isCurrent: () => boolean;
  /** Called once, on the first answer that came while the job was still current. */
  onCancelling: () => void;
  /** Waits before the next ask. */
  wait: (ms: number) => Promise<void>;
  attempts?: number;
  retryMs?: number;
}

/**
 * Asks to cancel until the job is found or has ended; how it stopped. A refused ask stops quietly; an
 * answer that comes after the job ended (cancelled or finished on its own) leaves its outcome on screen.
 */
export async function cancel_until_stopped(steps: CancelSteps): Promise<"found" | "ended" | "refused" | "gave-up"> {
  const attempts = steps.attempts ?? CANCEL_ATTEMPTS;
  for (let attempt = 0; attempt < attempts; attempt += 1) {
    let found: boolean;
    try {
      found = await steps.cancel();
    } catch {
      return "refused";
    }
    if (!steps.isCurrent()) return "ended";
    if (attempt === 0) steps.onCancelling();
    if (found) return "found";
    await steps.wait(steps.retryMs ?? CANCEL_RETRY_MS);
    if (!steps.isCurrent()) return "ended";
  }
  return "gave-up";
}
