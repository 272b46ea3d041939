// Commands by name and the backend's events. The typed wrappers of the commands live in ../api; the ones
// still here pass their arguments under the command's camelCase keys and return the command's promise
// unchanged (a rejection is the backend's text).

import { host_invoke, host_listen, is_desktop_shell } from "./host";

export { is_desktop_shell };

export type CommandArgs = Readonly<Record<string, unknown>>;

/** Calls a backend command by its snake_case name; resolves to its JSON result, rejects with its message. */
export function invoke_command<T = unknown>(name: string, args: CommandArgs = {}): Promise<T> {
  return host_invoke(name, args) as Promise<T>;
}

/** The payload of "analysis-progress" and "spectrum-progress". */
export interface JobProgressPayload {
  jobId: string;
  progress: number;
}

export interface EventMessage<T> {
  event: string;
  id: number;
  payload: T;
}

/** Subscribes to a backend event; the handler receives the event name, an event id and the payload. */
export function listen_event<T = unknown>(name: string, handler: (event: EventMessage<T>) => void): Promise<() => void> {
  return host_listen(name, (event) => handler(event as EventMessage<T>));
}

export function listen_analysis_progress(handler: (payload: JobProgressPayload) => void): Promise<() => void> {
  return listen_event<JobProgressPayload>("analysis-progress", (event) => handler(event.payload));
}

export function listen_spectrum_progress(handler: (payload: JobProgressPayload) => void): Promise<() => void> {
  return listen_event<JobProgressPayload>("spectrum-progress", (event) => handler(event.payload));
}

export function compare_audio_spectrum<T = unknown>(jobId: string, aPath: string, bPath: string): Promise<T> {
  return invoke_command<T>("compare_audio_spectrum", { jobId, aPath, bPath });
}
