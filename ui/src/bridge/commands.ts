// Commands by name, and the typed wrappers of the check road. Every wrapper passes its arguments under the
// command's camelCase keys and returns the command's promise unchanged (a rejection is the backend's text).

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

export function load_recent_files<T = unknown>(): Promise<T> {
  return invoke_command<T>("load_recent_files");
}
export function add_recent_file<T = unknown>(path: string): Promise<T> {
  return invoke_command<T>("add_recent_file", { path });
}
export function open_recent_file<T = unknown>(path: string): Promise<T> {
  return invoke_command<T>("open_recent_file", { path });
}
export function load_current_session<T = unknown>(): Promise<T> {
  return invoke_command<T>("load_current_session");
}
export function clear_current_session<T = unknown>(): Promise<T> {
  return invoke_command<T>("clear_current_session");
}
export function inspect_audio_file<T = unknown>(path: string): Promise<T> {
  return invoke_command<T>("inspect_audio_file", { path });
}
export function analyze_audio_file<T = unknown>(jobId: string, path: string): Promise<T> {
  return invoke_command<T>("analyze_audio_file", { jobId, path });
}
/** True when the job was running. */
export function cancel_audio_analysis(jobId: string): Promise<boolean> {
  return invoke_command<boolean>("cancel_audio_analysis", { jobId });
}
export function compare_audio_spectrum<T = unknown>(jobId: string, aPath: string, bPath: string): Promise<T> {
  return invoke_command<T>("compare_audio_spectrum", { jobId, aPath, bPath });
}
export function scan_audio_folder<T = unknown>(path: string): Promise<T> {
  return invoke_command<T>("scan_audio_folder", { path });
}
