import { useEffect, useId, useRef, useState } from "react";
import { check_export_name_destination, rename_export_file } from "../api/files";
import { error_text, is_desktop_shell, map_error_message, pick_audio_file } from "../api/host";
import { translate, type TextKey, type TextValues } from "../i18n/translate";
import { UiBareButton, UiName, type UiTone } from "../shell/kit";
import type { ExportNameCheck } from "../types/records";
import { copy_text_to_clipboard } from "./clipboard";
import type { ToolProps } from "./DelayReverbCalculator";
import {
  EXPORT_EXTENSIONS,
  build_export_file_name,
  file_name_of_path,
  source_extension_of_path,
  source_stem_of_path,
} from "./exportName";
import { parse_tempo_text } from "./timing";
import { useToolStatus } from "./useToolStatus";
import { isolate_text } from "../i18n/isolate";
import { dialog_title } from "../i18n/texts/saveDialogs";

/** How long the name must stay unchanged before its destination is checked. */
export const DESTINATION_CHECK_DELAY_MS = 180;

/** Builds a clean export file name and can rename a chosen audio file to it. */
export function ExportNameBuilder({ language, onStatusChange }: ToolProps) {
  const [artist, setArtist] = useState("");
  const [title, setTitle] = useState("");
  const [version, setVersion] = useState("Master");
  const [bpmText, setBpmText] = useState("");
  const [extension, setExtension] = useState("wav");
  const [sourcePath, setSourcePath] = useState<string | null>(null);
  const [optIn, setOptIn] = useState(false);
  const [lastResult, setLastResult] = useState<ExportNameCheck | null>(null);
  const [checking, setChecking] = useState(false);
  const [renaming, setRenaming] = useState(false);
  const [status, show] = useToolStatus("", onStatusChange);
  const checkRequest = useRef(0);
  const ids = { artist: useId(), title: useId(), version: useId(), bpm: useId(), extension: useId(), optIn: useId() };
  const text = (key: TextKey, values?: TextValues) => translate(language, key, values);

  const tempoBlank = bpmText.trim() === "";
  const tempo = parse_tempo_text(bpmText);
  const tempoValid = tempoBlank || tempo !== null;
  const fileName = build_export_file_name({
    artist,
    title,
    version,
    bpm: tempo,
    extension,
    fallbackStem: text("exportName.untitled"),
  });

  // The destination of the current name and source; a newer change drops the answer of an older one.
  useEffect(() => {
    const request = ++checkRequest.current;
    if (sourcePath === null || !is_desktop_shell()) {
      setLastResult(null);
      setChecking(false);
      return undefined;
    }
    setChecking(true);
    const timer = setTimeout(() => {
      check_export_name_destination(sourcePath, fileName).then(
        (answer) => {
          if (request !== checkRequest.current) return;
          setLastResult(answer);
          setChecking(false);
        },
        (failure) => {
          if (request !== checkRequest.current) return;
          setLastResult(null);
          show(map_error_message(language, failure), false);
          setChecking(false);
        },
      );
    }, DESTINATION_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [sourcePath, fileName, language, show]);

  const report = (message: string, tone: UiTone = "info") => show(message, true, tone);

  const chooseSource = async () => {
    let path: string | null;
    try {
      path = await pick_audio_file(dialog_title(language, "renameExport"));
    } catch (failure) {
      report(map_error_message(language, failure), "danger");
      return;
    }
    if (path === null) return;
    setSourcePath(path);
    setOptIn(false);
    if (title.trim() === "") setTitle(source_stem_of_path(path));
    setExtension(source_extension_of_path(path) ?? "wav");
    report(text("exportName.sourceSelected", { fileName: file_name_of_path(path) }), "success");
  };

  const copyName = async () => {
    try {
      await copy_text_to_clipboard(fileName);
      report(text("exportName.copied"), "success");
    } catch {
      report(text("tools.copyFailed"), "danger");
    }
  };

  const rename = async () => {
    if (sourcePath === null || !optIn || !tempoValid || renaming) return;
    setRenaming(true);
    try {
      const check = await check_export_name_destination(sourcePath, fileName);
      setLastResult(check);
      if (check.conflict) {
        report(text("exportName.conflict"), "warning");
        return;
      }
      if (check.samePath) {
        report(text("exportName.samePath"), "info");
        return;
      }
      const confirmed = window.confirm(
        text("exportName.renameConfirm", { current: isolate_text(file_name_of_path(sourcePath)), next: isolate_text(fileName) }),
      );
      if (!confirmed) {
        report(text("exportName.renameCancelled"), "info");
        return;
      }
      const renamed = await rename_export_file(sourcePath, fileName);
      setSourcePath(renamed);
      setOptIn(false);
      report(text("exportName.renamed", { fileName }), "success");
    } catch (failure) {
      if (error_text(failure).toLowerCase().includes("destination file already exists")) {
        report(text("exportName.conflict"), "warning");
      } else {
        report(map_error_message(language, failure), "danger");
      }
    } finally {
      setRenaming(false);
    }
  };

  const conflict = lastResult?.conflict === true;
  const samePath = lastResult?.samePath === true;
  const stateLine = checking
    ? text("exportName.checking")
    : conflict
      ? text("exportName.conflict")
      : samePath
        ? text("exportName.samePath")
        : text("exportName.available");
  const extensions: string[] = EXPORT_EXTENSIONS.includes(extension as (typeof EXPORT_EXTENSIONS)[number])
    ? [...EXPORT_EXTENSIONS]
    : [...EXPORT_EXTENSIONS, extension];
  const renameBlocked =
    sourcePath === null || !optIn || !tempoValid || checking || renaming || conflict || samePath;

  return (
    <section className="tool-pane export-name-builder" aria-label={text("exportName.aria")}>
      <header className="tool-pane-header">
        <div>
          <h2>{text("exportName.title")}</h2>
          <p>{text("exportName.subtitle")}</p>
        </div>
      </header>
      <div className="tool-form-grid export-name-fields">
        <div className="tool-field">
          <label htmlFor={ids.artist}>{text("exportName.artist")}</label>
          <input id={ids.artist} type="text" value={artist} onChange={(event) => setArtist(event.target.value)} />
        </div>
        <div className="tool-field">
          <label htmlFor={ids.title}>{text("exportName.trackTitle")}</label>
          <input id={ids.title} type="text" value={title} onChange={(event) => setTitle(event.target.value)} />
        </div>
        <div className="tool-field">
          <label htmlFor={ids.version}>{text("exportName.version")}</label>
          <input id={ids.version} type="text" value={version} onChange={(event) => setVersion(event.target.value)} />
        </div>
        <div className="tool-field">
          <label htmlFor={ids.bpm}>{text("exportName.bpm")}</label>
          <input
            id={ids.bpm}
            type="number"
            min={20}
            max={400}
            step={1}
            value={bpmText}
            aria-invalid={!tempoValid}
            aria-describedby={tempoValid ? undefined : `${ids.bpm}-message`}
            data-invalid={!tempoValid}
            onChange={(event) => setBpmText(event.target.value)}
          />
        </div>
        <div className="tool-field">
          <label htmlFor={ids.extension}>{text("exportName.extension")}</label>
          <select id={ids.extension} value={extension} onChange={(event) => setExtension(event.target.value)}>
            {extensions.map((value) => (
              <option key={value} value={value}>
                .{value}
              </option>
            ))}
          </select>
        </div>
      </div>
      {tempoValid ? null : (
        <p id={`${ids.bpm}-message`} className="tool-validation" role="alert">
          {text("exportName.invalidBpm")}
        </p>
      )}
      <div className="export-name-preview tool-result-enter">
        <span>{text("exportName.preview")}</span>
        <strong className="export-name-value">
          <UiName>{fileName}</UiName>
        </strong>
        <button type="button" className="secondary-button" onClick={() => void copyName()}>
          {text("exportName.copy")}
        </button>
      </div>
      <div className="export-rename-section">
        <div className="export-source-row">
          <span className="export-source-label">{text("exportName.sourceFile")}</span>
          <strong className="export-source-name" title={sourcePath ?? undefined}>
            {sourcePath === null ? text("exportName.noSource") : <UiName>{file_name_of_path(sourcePath)}</UiName>}
          </strong>
          <UiBareButton type="button" className="secondary-button" disabled={renaming} onClick={() => void chooseSource()}>
            {text("exportName.chooseSource")}
          </UiBareButton>
        </div>
        {sourcePath !== null ? (
          <p className="export-conflict-state" data-conflict={conflict} role="status">
            {stateLine}
          </p>
        ) : null}
        <label className="tool-checkbox" htmlFor={ids.optIn}>
          <input
            id={ids.optIn}
            type="checkbox"
            checked={optIn}
            disabled={sourcePath === null}
            onChange={(event) => setOptIn(event.target.checked)}
          />
          <span>{text("exportName.renameOptIn")}</span>
        </label>
        <UiBareButton type="button" className="primary-button" disabled={renameBlocked} onClick={() => void rename()}>
          {renaming ? text("exportName.renaming") : text("exportName.rename")}
        </UiBareButton>
      </div>
      <p className="tool-feedback" role="status">
        {status === "" ? text("exportName.ready") : status}
      </p>
    </section>
  );
}
