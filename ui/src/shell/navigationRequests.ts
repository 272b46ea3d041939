// Requests that one part of the interface makes of a screen through the shell: "open the file dialog",
// "open the direction flow", "back to the start cards". The shell keeps the last request of each kind and
// hands it to the screen at every render, also to a screen rebuilt after a section change; the request
// itself records that it was acted on, so the screen acts on it once and keeps no memory of its own.

/** One request; `id` grows with every request the shell posts, so each is a new value for React. */
export interface NavigationRequest<P = void> {
  readonly id: number;
  readonly payload: P;
  /** Whether a screen has acted on it. */
  readonly taken: boolean;
}

interface Consumable {
  taken: boolean;
}

/** Numbers the requests of one shell. */
export class NavigationRequests {
  private lastId = 0;

  /** A fresh id, for requests the shell passes as plain records. */
  next_id(): number {
    this.lastId += 1;
    return this.lastId;
  }

  /** A new, untaken request. */
  post<P = void>(...payload: P extends void ? [] : [P]): NavigationRequest<P> {
    const request: NavigationRequest<P> & Consumable = { id: this.next_id(), payload: payload[0] as P, taken: false };
    return request;
  }
}

/**
 * True when the screen is to act on `request` now: the first time it is taken. A missing request, or one
 * already taken (by this screen before it was rebuilt, or by an effect that ran twice), answers false.
 */
export function take_request(request: NavigationRequest<unknown> | null | undefined): boolean {
  if (!request || request.taken) return false;
  (request as Consumable).taken = true;
  return true;
}
