// The command bridge: the one road from the interface to the backend and the desktop shell.
export * from "./commands";
export * from "./dialogs";
export * from "./errors";
export * from "./window";
export { NO_DESKTOP_SHELL } from "./host";
export type { HostEvent } from "./host";
