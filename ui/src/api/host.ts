// The page's road to the desktop host, as the typed wrappers of this folder use it. Screens call the
// wrappers; the wrappers and the shell reach the command bridge only through this module, so tests fake
// the host at one seam.

export {
  destroy_window,
  error_text,
  invoke_command,
  is_cancellation_error,
  is_desktop_shell,
  is_storage_error,
  listen_analysis_progress,
  listen_close_requested,
  listen_drag_drop,
  listen_spectrum_progress,
  listen_window_covered,
  map_error_message,
  open_file_dialog,
  pick_any_file,
  pick_audio_file,
  pick_folder,
  save_file_dialog,
  scale_factor,
  with_extension,
} from "../bridge";
export type {
  CloseRequestEvent,
  CommandArgs,
  DialogFilter,
  DragDropPayload,
  JobProgressPayload,
  OpenDialogOptions,
  SaveDialogOptions,
} from "../bridge";
