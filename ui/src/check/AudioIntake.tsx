import { useCallback, useEffect, useRef, useState } from "react";
import {
  is_desktop_shell,
  listen_drag_drop,
  map_error_message,
  pick_audio_file,
} from "../api/host";
import { inspect_audio_file } from "../api/session";
import { translate, type TextKey } from "../i18n/translate";
import type { StatusReporter } from "../shell/screenProps";
import { UiDisclosure, UiInlineStatus, UiName, useBusyControl } from "../shell/kit";
import { useScreenAnswers } from "../shell/lateAnswers";
import { remember_opened_file } from "../shell/storeSaves";
import { take_request, type NavigationRequest } from "../shell/navigationRequests";
import { useHostEvent } from "../shell/useHostEvent";
import type { AppLanguage, AudioFileInfo } from "../types/records";
import { MetadataPanel } from "./MetadataPanel";
import { dialog_title } from "../i18n/texts/saveDialogs";

export interface AudioIntakeProps {
  title: string;
  /** Open the native dialog: acted on once, also when the screen is rebuilt with it. */
  dialogRequest: NavigationRequest | null;
  language: AppLanguage;
  /** When given (a file or null), the intake shows it. */
  selectedAudioInfo?: AudioFileInfo | null;
  compact?: boolean;
  tourAnchor?: string;
  onStatusChange: StatusReporter;
  onAudioInfoChange: (info: AudioFileInfo) => void;
}

/**
 * Where a file enters the check: a drop zone that opens the native dialog and the window's file drops.
 * A path is inspected, recorded as the newest recent file and opened as the session's file. A file that
 * inspects well is taken also when the local data cannot be saved: the intake then warns that it will not
 * be remembered. Overlapping inspections (a drop while one runs) keep the latest request.
 */
export function AudioIntake({
  title,
  dialogRequest,
  language,
  selectedAudioInfo,
  compact = false,
  tourAnchor,
  onStatusChange,
  onAudioInfoChange,
}: AudioIntakeProps) {
  const [audioInfo, setAudioInfo] = useState<AudioFileInfo | null>(null);
  const [statusKey, setStatusKey] = useState<TextKey>("audioIntake.noFile");
  const [error, setError] = useState<string | null>(null);
  // The file taken although the recent-files saves failed: the warning stays while that file is held.
  const [notRemembered, setNotRemembered] = useState<string | null>(null);
  const [reading, setReading] = useState(false);
  const [dragActive, setDragActive] = useState(false);
  const latestRequest = useRef(0);
  const answers = useScreenAnswers();

  // The callbacks and language of the latest render, for the long-lived drop subscription.
  const latest = useRef({ language, onStatusChange, onAudioInfoChange });
  latest.current = { language, onStatusChange, onAudioInfoChange };

  const inspectPath = useCallback(async (path: string) => {
    const request = ++latestRequest.current;
    setReading(true);
    setError(null);
    try {
      const info = await inspect_audio_file(path);
      const saves = await remember_opened_file(info.path, { listed: true, current: true });
      if (answers.dropped() || request !== latestRequest.current) return;
      setAudioInfo(info);
      setStatusKey("audioIntake.metadataLoaded");
      setNotRemembered(saves.kept ? null : info.path);
      latest.current.onAudioInfoChange(info);
      const { language: lang, onStatusChange: report } = latest.current;
      // After the shell's own notice of the chosen file, so that the warning is the one left showing.
      if (saves.kept) report(translate(lang, "audioIntake.metadataLoaded"), "success");
      else report(translate(lang, "audioIntake.notRemembered"), "warning");
    } catch (failure) {
      if (answers.dropped() || request !== latestRequest.current) return;
      const { language: lang, onStatusChange: report } = latest.current;
      setError(map_error_message(lang, failure));
      setStatusKey("audioIntake.fileRejected");
      report(translate(lang, "audioIntake.fileRejected"), "danger");
    } finally {
      if (!answers.dropped() && request === latestRequest.current) setReading(false);
    }
  }, [answers]);

  const pick = useCallback(async () => {
    setError(null);
    let path: string | null;
    try {
      path = await pick_audio_file(dialog_title(latest.current.language, "checkTrack"));
    } catch (failure) {
      if (answers.dropped()) return;
      const { language: lang, onStatusChange: report } = latest.current;
      setError(map_error_message(lang, failure));
      setStatusKey("audioIntake.dialogUnavailable");
      report(translate(lang, "audioIntake.dialogUnavailable"), "danger");
      return;
    }
    if (answers.dropped()) return;
    if (path === null) {
      setStatusKey("audioIntake.selectionCancelled");
      latest.current.onStatusChange(translate(latest.current.language, "audioIntake.selectionCancelled"), "info");
      return;
    }
    await inspectPath(path);
  }, [inspectPath, answers]);

  useEffect(() => {
    if (take_request(dialogRequest)) void pick();
  }, [dialogRequest, pick]);

  useHostEvent(
    listen_drag_drop,
    (payload) => {
      if (payload.type === "enter" || payload.type === "over") {
        setDragActive(true);
      } else if (payload.type === "leave") {
        setDragActive(false);
      } else {
        setDragActive(false);
        const first = payload.paths[0];
        if (first !== undefined) void inspectPath(first);
      }
    },
    {
      enabled: is_desktop_shell(),
      onUnavailable: (failure) => {
        const { language: lang, onStatusChange: report } = latest.current;
        setError(map_error_message(lang, failure));
        setStatusKey("audioIntake.dragUnavailable");
        report(translate(lang, "audioIntake.dragUnavailable"), "danger");
      },
    },
  );

  useEffect(() => {
    if (selectedAudioInfo === undefined) return;
    setAudioInfo(selectedAudioInfo);
    setError(null);
    setStatusKey(selectedAudioInfo ? "audioIntake.metadataLoaded" : "audioIntake.noFile");
    setNotRemembered((path) => (path !== null && path === selectedAudioInfo?.path ? path : null));
  }, [selectedAudioInfo]);

  // While a chosen file is read the drop zone keeps the focus it was pressed with, and says it is busy.
  const dropZone = useBusyControl<HTMLButtonElement>({ busy: reading, onClick: () => void pick() });
  const t = (key: TextKey) => translate(language, key);
  const dropLine = reading
    ? t("audioIntake.reading")
    : dragActive
      ? t("audioIntake.release")
      : audioInfo
        ? t("audioIntake.replace")
        : t("audioIntake.drop");
  const showStatus = reading || error !== null || audioInfo !== null || statusKey !== "audioIntake.noFile";
  const warning = !reading && error === null && audioInfo !== null && notRemembered === audioInfo.path;
  const tone = error !== null ? "danger" : reading ? "info" : warning ? "warning" : "success";

  return (
    <section className={compact ? "audio-intake audio-intake-compact" : "audio-intake"} aria-label={title}>
      <header className="tool-header">
        <h2>{title}</h2>
        <p>{t("audioIntake.subtitle")}</p>
      </header>
      <button
        type="button"
        className="drop-zone"
        data-active={dragActive ? "true" : "false"}
        data-tour={tourAnchor}
        {...dropZone}
      >
        <span className="drop-zone__title">{dropLine}</span>
        <span className="drop-zone__formats">{t("audioIntake.formats")}</span>
      </button>
      {audioInfo ? (
        <UiDisclosure
          className="technical-details intake-details"
          title={<UiName>{audioInfo.fileName}</UiName>}
          meta={t("audioMetadata.aria")}
        >
          <MetadataPanel audioInfo={audioInfo} language={language} />
        </UiDisclosure>
      ) : null}
      {showStatus ? (
        <UiInlineStatus tone={tone} role="status">
          {error ?? (warning ? t("audioIntake.notRemembered") : t(statusKey))}
        </UiInlineStatus>
      ) : null}
    </section>
  );
}
