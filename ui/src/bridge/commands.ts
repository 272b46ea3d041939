// Commands by name and the backend's events. The typed wrappers of the commands live in ../api.

import { host_listen, invoke_command, is_desktop_shell, type CommandArgs } from "./host";

export { invoke_command, is_desktop_shell };
export type { CommandArgs };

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
