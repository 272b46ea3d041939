import type { PlaybackSlotId, PlaybackState } from "../types/records";
import { invoke_command } from "./host";

// The backend's two-slot player. Every command answers the whole player state.

export function load_playback_slot(slot: PlaybackSlotId, path: string): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("load_playback_slot", { slot, path });
}

export function clear_playback_slot(slot: PlaybackSlotId): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("clear_playback_slot", { slot });
}

export function play_playback(): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("play_playback");
}

export function pause_playback(): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("pause_playback");
}

export function stop_playback(): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("stop_playback");
}

export function select_playback_slot(slot: PlaybackSlotId): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("select_playback_slot", { slot });
}

export function seek_playback(positionSeconds: number): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("seek_playback", { positionSeconds });
}

export function set_playback_slot_volume(slot: PlaybackSlotId, volume: number): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("set_playback_slot_volume", { slot, volume });
}

export function set_playback_loudness_match_enabled(enabled: boolean): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("set_playback_loudness_match_enabled", { enabled });
}

export function get_playback_state(): Promise<PlaybackState> {
  return invoke_command<PlaybackState>("get_playback_state");
}
