import { useEffect, useState } from "react";
import { is_desktop_shell, map_error_message } from "../api/host";
import { load_recent_files } from "../api/recent";
import { inspect_audio_file } from "../api/session";
import { translate } from "../i18n/translate";
import { answer_scope, useScreenAnswers } from "../shell/lateAnswers";
import { remember_opened_file } from "../shell/storeSaves";
import type { StatusReporter } from "../shell/screenProps";
import type { AppLanguage, AudioFileInfo, RecentFile } from "../types/records";
import { path_basename } from "./paths";
import { UiBareButton, UiName } from "../shell/kit";

export const RECENT_TRACKS_SHOWN = 4;

export interface RecentTracksProps {
  language: AppLanguage;
  /** A change reloads the list. */
  revision: number;
  onAudioInfoChange: (info: AudioFileInfo) => void;
  onStatusChange: StatusReporter;
}

/** The newest recent files as one-click buttons; opening one does not reorder the list. */
export function RecentTracks({ language, revision, onAudioInfoChange, onStatusChange }: RecentTracksProps) {
  const [files, setFiles] = useState<RecentFile[]>([]);
  const [busy, setBusy] = useState(false);
  const answers = useScreenAnswers();

  useEffect(() => {
    if (!is_desktop_shell()) return undefined;
    const load = answer_scope();
    load.follow(
      load_recent_files(),
      (list) => setFiles(list.slice(0, RECENT_TRACKS_SHOWN)),
      () => setFiles([]),
    );
    return load.drop;
  }, [revision]);

  if (files.length === 0) return null;

  const open = async (path: string) => {
    if (busy) return;
    setBusy(true);
    try {
      const info = await inspect_audio_file(path);
      // A store that cannot save the session's file does not keep the track from opening.
      const saves = await remember_opened_file(info.path, { listed: false, current: true });
      onAudioInfoChange(info);
      if (saves.kept) onStatusChange(translate(language, "recent.fileOpened"), "success");
      else onStatusChange(translate(language, "audioIntake.notRemembered"), "warning");
    } catch (failure) {
      onStatusChange(map_error_message(language, failure), "danger");
    } finally {
      if (!answers.dropped()) setBusy(false);
    }
  };

  return (
    <section className="recent-tracks" aria-labelledby="recent-tracks-title">
      <div className="recent-tracks-heading">
        <h3 id="recent-tracks-title" className="recent-tracks-title">
          {translate(language, "recent.tracksTitle")}
        </h3>
        <p>{translate(language, "recent.tracksHint")}</p>
      </div>
      <ul className="recent-track-list">
        {files.map((file) => (
          <li key={file.path}>
            <UiBareButton
              type="button"
              className="recent-track-button"
              title={file.path}
              disabled={busy}
              onClick={() => void open(file.path)}
            >
              <strong>
                <UiName>{path_basename(file.path)}</UiName>
              </strong>
              <span>{translate(language, "recent.openForCheck")}</span>
            </UiBareButton>
          </li>
        ))}
      </ul>
    </section>
  );
}
