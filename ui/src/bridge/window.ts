// The current window as the page sees it: file drag and drop with paths and physical positions, the scale
// factor, whether other windows cover it, the close request that the page may hold, and destroy.

import { host_listen, host_shell } from "./host";

export interface PhysicalPosition {
  x: number;
  y: number;
}

/** One step of a file drag over the window; "leave" carries neither paths nor position. */
export type DragDropPayload =
  | { type: "enter"; paths: string[]; position: PhysicalPosition }
  | { type: "over"; position: PhysicalPosition }
  | { type: "drop"; paths: string[]; position: PhysicalPosition }
  | { type: "leave" };

const DRAG_DROP_EVENT = "window:drag-drop";
const CLOSE_REQUESTED_EVENT = "window:close-requested";
const VISIBILITY_EVENT = "window:visibility";

function number_or_zero(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** Reads the host's drag-drop payload into its typed form; anything else is null. */
export function parse_drag_drop(payload: unknown): DragDropPayload | null {
  if (payload === null || typeof payload !== "object") return null;
  const p = payload as Record<string, unknown>;
  const paths = Array.isArray(p.paths) ? p.paths.filter((x): x is string => typeof x === "string") : [];
  const raw = p.position as Record<string, unknown> | undefined;
  const position = { x: number_or_zero(raw?.x), y: number_or_zero(raw?.y) };
  switch (p.type) {
    case "enter":
      return { type: "enter", paths, position };
    case "over":
      return { type: "over", position };
    case "drop":
      return { type: "drop", paths, position };
    case "leave":
      return { type: "leave" };
    default:
      return null;
  }
}

/**
 * Listens to file drags over the window (enter, over, drop, leave); resolves to the function that removes
 * the listener.
 */
export function listen_drag_drop(handler: (payload: DragDropPayload) => void): Promise<() => void> {
  return host_listen(DRAG_DROP_EVENT, (event) => {
    const payload = parse_drag_drop(event.payload);
    if (payload) handler(payload);
  });
}

/**
 * Listens to whether other windows cover the whole window: the handler has the state the window is in as
 * soon as the listener is registered, then every change. Resolves to the function that removes the listener.
 */
export function listen_window_covered(handler: (covered: boolean) => void): Promise<() => void> {
  return host_listen(VISIBILITY_EVENT, (event) => {
    const covered = (event.payload as { covered?: unknown } | null)?.covered;
    if (typeof covered === "boolean") handler(covered);
  });
}

/** Physical pixels per CSS pixel. */
export async function scale_factor(): Promise<number> {
  const value = await host_shell("window:scale_factor");
  return typeof value === "number" && value > 0 ? value : 1;
}

/** Closes the window without a further close request. */
export async function destroy_window(): Promise<void> {
  await host_shell("window:destroy");
}

export interface CloseRequestEvent {
  preventDefault(): void;
}

type CloseHandler = (event: CloseRequestEvent) => Promise<void> | void;

const close_handlers = new Set<CloseHandler>();
let close_unlisten: (() => void) | null = null;
let close_subscription: Promise<void> | null = null;

/**
 * Runs the close handlers for one close request; the window is destroyed after them unless one of them
 * called preventDefault. A handler that fails counts as not preventing.
 */
export async function run_close_request(
  handlers: Iterable<CloseHandler>,
  destroy: () => Promise<void> = destroy_window,
): Promise<boolean> {
  let prevented = false;
  const event: CloseRequestEvent = Object.freeze({
    preventDefault: () => {
      prevented = true;
    },
  });
  for (const handler of [...handlers]) {
    try {
      await handler(event);
    } catch (error) {
      console.error(error);
    }
  }
  if (!prevented) await destroy();
  return !prevented;
}

/**
 * Holds the window's close request for the page: the handler runs on every request, and the window closes
 * after it unless it called preventDefault. Resolves to the unlisten function.
 */
export async function listen_close_requested(handler: CloseHandler): Promise<() => void> {
  close_handlers.add(handler);
  if (!close_subscription) {
    close_subscription = (async () => {
      close_unlisten = await host_listen(CLOSE_REQUESTED_EVENT, () => {
        void run_close_request(close_handlers);
      });
      await host_shell("window:close_listener", { enabled: true });
    })();
    close_subscription.catch(() => {
      close_subscription = null;
    });
  }
  try {
    await close_subscription;
  } catch (error) {
    close_handlers.delete(handler);
    throw error;
  }
  let listening = true;
  return () => {
    if (!listening) return;
    listening = false;
    close_handlers.delete(handler);
    if (close_handlers.size === 0 && close_unlisten) {
      close_unlisten();
      close_unlisten = null;
      close_subscription = null;
      void host_shell("window:close_listener", { enabled: false }).catch(() => undefined);
    }
  };
}
