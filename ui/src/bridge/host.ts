// The one module that knows the desktop host. The window (GTK) and the loopback web shell each install the
// same frozen object, `window.__SONVIRA_HOST__`, before the interface's scripts run; everything else in the
// interface calls the typed operations of this folder, never the host itself.
//
// Every host answer is an envelope: `{ ok: value }` or `{ err: "message" }`. Events arrive through one receiver
// and are handed to the listeners registered here by event name.

/** What the host answers for a command or a shell operation. */
export interface HostEnvelope {
  ok?: unknown;
  err?: unknown;
}

export type HostEventReceiver = (name: string, id: number, payload: unknown) => void;

export interface SonviraHost {
  readonly kind: string;
  /** Resolves once events can arrive (the web shell's event stream is open). */
  readonly ready?: Promise<void>;
  invoke(command: string, args: unknown): Promise<HostEnvelope>;
  shell(operation: string, options: unknown): Promise<HostEnvelope>;
  onEvent(receiver: HostEventReceiver | null): void;
}

/** Rejection text of every call made outside the desktop shell. */
export const NO_DESKTOP_SHELL = "The desktop application is not available.";

/** The host object, or null in a plain browser. Looked up on every call, so tests can install their own. */
export function current_host(): SonviraHost | null {
  const candidate = (globalThis as { __SONVIRA_HOST__?: unknown }).__SONVIRA_HOST__;
  if (candidate === null || typeof candidate !== "object") return null;
  const host = candidate as Partial<SonviraHost>;
  if (typeof host.invoke !== "function" || typeof host.shell !== "function" || typeof host.onEvent !== "function") {
    return null;
  }
  return host as SonviraHost;
}

/** True inside the desktop shell (the flag the shell sets on the page), false in a browser. */
export function is_desktop_shell(): boolean {
  return current_host() !== null;
}

/** The value of an envelope, or a rejection with the host's message as plain text. */
export function unwrap_envelope(envelope: unknown): Promise<unknown> {
  if (envelope !== null && typeof envelope === "object") {
    const e = envelope as HostEnvelope;
    if ("err" in e) return Promise.reject(typeof e.err === "string" ? e.err : String(e.err));
    if ("ok" in e) return Promise.resolve(e.ok ?? null);
  }
  return Promise.reject("The desktop host gave a malformed answer.");
}

export type CommandArgs = Readonly<Record<string, unknown>>;

/** One call to the host: rejects outside the desktop shell, and with the host's message as plain text. */
async function call_host(call: (host: SonviraHost) => Promise<HostEnvelope>): Promise<unknown> {
  const host = current_host();
  if (host === null) throw NO_DESKTOP_SHELL;
  let envelope: HostEnvelope;
  try {
    envelope = await call(host);
  } catch (error) {
    throw error instanceof Error ? error.message : String(error);
  }
  return unwrap_envelope(envelope);
}

/** Calls a backend command by its snake_case name; resolves to its JSON result, rejects with its message. */
export async function invoke_command<T = unknown>(name: string, args: CommandArgs = {}): Promise<T> {
  return (await call_host((host) => host.invoke(name, args))) as T;
}

/** Calls one of the shell's own operations ("dialog:open", "window:destroy", ...). */
export function host_shell(operation: string, options: unknown = null): Promise<unknown> {
  return call_host((host) => host.shell(operation, options));
}

export interface HostEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

type Listener = (event: HostEvent) => void;

const listeners = new Map<string, Set<Listener>>();
let receiving_from: SonviraHost | null = null;

function deliver(name: string, id: number, payload: unknown): void {
  const set = listeners.get(name);
  if (!set) return;
  for (const listener of [...set]) {
    try {
      listener({ event: name, id, payload });
    } catch (error) {
      // One failing listener must not keep the event from the others.
      console.error(error);
    }
  }
}

/**
 * Registers a listener for the host's events of one name; resolves to the unlisten function once events can
 * arrive. Rejects outside the desktop shell.
 */
export async function host_listen(name: string, listener: Listener): Promise<() => void> {
  const host = current_host();
  if (host === null) throw NO_DESKTOP_SHELL;
  if (receiving_from !== host) {
    host.onEvent(deliver);
    receiving_from = host;
  }
  let set = listeners.get(name);
  if (!set) {
    set = new Set();
    listeners.set(name, set);
  }
  const entry: Listener = (event) => listener(event);
  set.add(entry);
  await host_shell("event:listen", { event: name });
  if (host.ready) await host.ready;
  let listening = true;
  return () => {
    if (!listening) return;
    listening = false;
    const current = listeners.get(name);
    current?.delete(entry);
    if (current && current.size === 0) listeners.delete(name);
    void host_shell("event:unlisten", { event: name }).catch(() => undefined);
  };
}

/** Forgets every listener (tests use it between cases). */
export function reset_host_listeners(): void {
  listeners.clear();
  receiving_from = null;
}
