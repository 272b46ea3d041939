import type { AppSettings } from "../types/records";
import { invoke_command } from "./host";

export function load_settings(): Promise<AppSettings> {
  return invoke_command<AppSettings>("load_settings");
}

/** Saves the whole record; answers the stored record. */
export function save_settings(settings: AppSettings): Promise<AppSettings> {
  return invoke_command<AppSettings>("save_settings", { settings });
}
