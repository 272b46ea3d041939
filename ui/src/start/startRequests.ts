// The shell raises Start's requests as counters and rebuilds the screen at every section change, so a
// screen that mounts sees the counters of every earlier request too. The values already acted on are
// kept here, outside the screen, so that a rebuilt screen acts only on a request raised since: the
// palette's "Find a Direction" from another section opens the flow, a return to Start through the
// onboarding tour does not open it again.

export type StartRequestKind = "direction" | "production" | "reset";

const served: Record<StartRequestKind, number> = { direction: 0, production: 0, reset: 0 };

/** True once for each new value above 0 of a request counter; false for a value already acted on. */
export function take_start_request(kind: StartRequestKind, value: number): boolean {
  if (value <= 0 || value === served[kind]) return false;
  served[kind] = value;
  return true;
}
