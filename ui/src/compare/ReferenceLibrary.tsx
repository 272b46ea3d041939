// The reference library of the Compare screen's setup: stored reference tracks with their analyses, added
// and relinked by analysing the chosen file first, searched without regard to accents or case.

import { useEffect, useMemo, useState, type FormEvent } from "react";
import { analyze_audio_file } from "../api/audio";
import { reveal_in_finder } from "../api/files";
import { is_desktop_shell, map_error_message, pick_audio_file } from "../api/host";
import {
  add_reference_entry,
  check_reference_paths,
  delete_reference_entry,
  load_references,
  relink_reference_entry,
  update_reference_entry,
} from "../api/references";
import { inspect_audio_file } from "../api/session";
import { translate } from "../i18n/translate";
import { answer_scope } from "../shell/lateAnswers";
import { UiBareButton, UiButton, UiName } from "../shell/kit";
import { ToolMessage } from "../shell/ToolMessage";
import { EMPTY_STATUS_LINE, rejection_kind, status_line, type StatusLine, type StatusLineKind } from "../shell/statusLine";
import type { AppLanguage, AudioAnalysisResult, AudioFileInfo, ReferenceEntry } from "../types/records";
import { filter_references, parse_reference_tags, reference_job_id, strip_extension } from "./referenceLibraryModel";
import { isolate_text } from "../i18n/isolate";
import { dialog_title } from "../i18n/texts/saveDialogs";

export interface ReferenceLibraryProps {
  language: AppLanguage;
  disabled: boolean;
  onLoadReference: (path: string) => void;
  onStatusChange: (message: string) => void;
}

interface Draft {
  title: string;
  artist: string;
  tags: string;
  comment: string;
}

const EMPTY_DRAFT: Draft = { title: "", artist: "", tags: "", comment: "" };

function ReferenceFields({ draft, language, onChange }: { draft: Draft; language: AppLanguage; onChange: (draft: Draft) => void }) {
  return (
    <>
      <label>
        <span>{translate(language, "references.referenceTitle")}</span>
        <input type="text" value={draft.title} maxLength={120} onChange={(e) => onChange({ ...draft, title: e.currentTarget.value })} />
      </label>
      <label>
        <span>{translate(language, "references.artist")}</span>
        <input type="text" value={draft.artist} maxLength={120} onChange={(e) => onChange({ ...draft, artist: e.currentTarget.value })} />
      </label>
      <label>
        <span>{translate(language, "references.tags")}</span>
        <input
          type="text"
          value={draft.tags}
          maxLength={400}
          placeholder={translate(language, "references.tagsPlaceholder")}
          onChange={(e) => onChange({ ...draft, tags: e.currentTarget.value })}
        />
      </label>
      <label className="reference-library-comment">
        <span>{translate(language, "references.comment")}</span>
        <textarea rows={2} value={draft.comment} maxLength={2000} onChange={(e) => onChange({ ...draft, comment: e.currentTarget.value })} />
      </label>
    </>
  );
}

export function ReferenceLibrary({ language, disabled, onLoadReference, onStatusChange }: ReferenceLibraryProps) {
  const [library, setLibrary] = useState<ReferenceEntry[]>([]);
  const [availability, setAvailability] = useState<ReadonlyMap<string, boolean>>(new Map());
  const [query, setQuery] = useState("");
  const [pending, setPending] = useState<AudioFileInfo | null>(null);
  const [form, setForm] = useState<Draft>(EMPTY_DRAFT);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<StatusLine>(EMPTY_STATUS_LINE);
  const desktop = is_desktop_shell();

  const report = (kind: StatusLineKind, text: string) => {
    setMessage(status_line(kind, text));
    onStatusChange(text);
  };
  const fail = (error: unknown) => report(rejection_kind(error), map_error_message(language, error));

  useEffect(() => {
    if (!desktop) return;
    const load = answer_scope();
    load.follow(
      load_references(),
      (answer) => setLibrary(answer),
      (error) => setMessage(status_line("failure", map_error_message(language, error))),
    );
    return load.drop;
  }, [desktop, language]);

  useEffect(() => {
    if (!desktop || library.length === 0) {
      setAvailability(new Map());
      return;
    }
    const check = answer_scope();
    check.follow(
      check_reference_paths(library.map((entry) => entry.path)),
      (answers) => setAvailability(new Map(answers.map((answer) => [answer.path, answer.available]))),
      (error) => setMessage(status_line("failure", map_error_message(language, error))),
    );
    return check.drop;
  }, [desktop, library, language]);

  const results = useMemo(() => filter_references(library, query), [library, query]);

  const analyse = (path: string) => analyze_audio_file<AudioAnalysisResult>(reference_job_id(), path);

  const startAdd = async () => {
    setBusy(true);
    try {
      const path = await pick_audio_file(dialog_title(language, "referenceTrack"));
      if (path === null) return;
      const info = await inspect_audio_file(path);
      setPending(info);
      setForm({ ...EMPTY_DRAFT, title: strip_extension(info.fileName) });
    } catch (error) {
      fail(error);
    } finally {
      setBusy(false);
    }
  };

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (!pending || form.title.trim() === "") return;
    setBusy(true);
    try {
      report("progress", translate(language, "references.analyzing"));
      const analysis = await analyse(pending.path);
      const answer = await add_reference_entry({
        path: pending.path,
        fileName: pending.fileName,
        title: form.title,
        artist: form.artist,
        tags: parse_reference_tags(form.tags),
        comment: form.comment,
        file: pending,
        analysis,
      });
      setLibrary(answer);
      setPending(null);
      report("done", translate(language, "references.added"));
    } catch (error) {
      fail(error);
    } finally {
      setBusy(false);
    }
  };

  const relink = async (entry: ReferenceEntry) => {
    setBusy(true);
    try {
      const path = await pick_audio_file(dialog_title(language, "referenceTrack"));
      if (path === null) return;
      const info = await inspect_audio_file(path);
      report("progress", translate(language, "references.analyzing"));
      const analysis = await analyse(info.path);
      setLibrary(await relink_reference_entry(entry.id, info, analysis));
      report("done", translate(language, "references.relinked"));
    } catch (error) {
      fail(error);
    } finally {
      setBusy(false);
    }
  };

  const remove = async (entry: ReferenceEntry) => {
    if (!window.confirm(translate(language, "references.deleteConfirm", { title: isolate_text(entry.title) }))) return;
    setBusy(true);
    try {
      setLibrary(await delete_reference_entry(entry.id));
      report("done", translate(language, "references.deleted"));
    } catch (error) {
      fail(error);
    } finally {
      setBusy(false);
    }
  };

  const reveal = (entry: ReferenceEntry) => {
    reveal_in_finder(entry.path).catch(fail);
  };

  const locked = disabled || busy;
  return (
    <details className="reference-library">
      <summary>
        <strong>{translate(language, "references.title")}</strong>
        <span>{translate(language, "references.count", { count: library.length })}</span>
      </summary>
      <div className="reference-library-content">
        <div className="reference-library-toolbar">
          <label>
            <span className="visually-hidden">{translate(language, "references.search")}</span>
            <input
              type="search"
              aria-label={translate(language, "references.search")}
              placeholder={translate(language, "references.searchPlaceholder")}
              value={query}
              onChange={(event) => setQuery(event.currentTarget.value)}
            />
          </label>
          <UiButton variant="secondary" className="secondary-button" disabled={locked} onClick={() => void startAdd()}>
            {translate(language, "references.add")}
          </UiButton>
        </div>
        {pending ? (
          <form className="reference-library-form" onSubmit={(event) => void submit(event)}>
            <div className="reference-library-form-heading">
              <strong title={pending.path}>
                <UiName>{pending.fileName}</UiName>
              </strong>
              <UiBareButton type="button" className="text-button" disabled={locked} onClick={() => setPending(null)}>
                {translate(language, "references.cancel")}
              </UiBareButton>
            </div>
            <ReferenceFields draft={form} language={language} onChange={setForm} />
            <UiButton type="submit" variant="primary" className="primary-button" disabled={locked || form.title.trim() === ""}>
              {translate(language, busy ? "references.saving" : "references.save")}
            </UiButton>
          </form>
        ) : null}
        {results.length > 0 ? (
          <div className="reference-library-list">
            {results.map((entry) => (
              <ReferenceLibraryEntry
                key={entry.id}
                reference={entry}
                language={language}
                available={availability.has(entry.path) ? (availability.get(entry.path) as boolean) : null}
                disabled={locked}
                onLoad={() => onLoadReference(entry.path)}
                onReveal={() => reveal(entry)}
                onRelink={() => void relink(entry)}
                onDelete={() => void remove(entry)}
                onSaved={setLibrary}
                onMessage={report}
              />
            ))}
          </div>
        ) : (
          <p className="reference-library-empty">
            {translate(language, library.length > 0 ? "references.noSearchResults" : "references.empty")}
          </p>
        )}
        {message.text !== "" ? <ToolMessage line={message} /> : null}
      </div>
    </details>
  );
}

export interface ReferenceLibraryEntryProps {
  reference: ReferenceEntry;
  language: AppLanguage;
  available: boolean | null;
  disabled: boolean;
  onLoad: () => void;
  onReveal: () => void;
  onRelink: () => void;
  onDelete: () => void;
  onSaved: (library: ReferenceEntry[]) => void;
  onMessage: (kind: StatusLineKind, text: string) => void;
}

function draft_of(entry: ReferenceEntry): Draft {
  return { title: entry.title, artist: entry.artist, tags: entry.tags.join(", "), comment: entry.comment };
}

export function ReferenceLibraryEntry({
  reference,
  language,
  available,
  disabled,
  onLoad,
  onReveal,
  onRelink,
  onDelete,
  onSaved,
  onMessage,
}: ReferenceLibraryEntryProps) {
  const [draft, setDraft] = useState<Draft>(() => draft_of(reference));
  const [saving, setSaving] = useState(false);
  useEffect(() => setDraft(draft_of(reference)), [reference]);
  const missing = available === false;

  const save = async (event?: FormEvent) => {
    event?.preventDefault();
    if (draft.title.trim() === "") return;
    setSaving(true);
    try {
      onSaved(await update_reference_entry(reference.id, draft.title, draft.artist, parse_reference_tags(draft.tags), draft.comment));
      onMessage("done", translate(language, "references.updated"));
    } catch (error) {
      onMessage(rejection_kind(error), map_error_message(language, error));
    } finally {
      setSaving(false);
    }
  };

  return (
    <details className="reference-library-entry" data-missing={missing}>
      <summary>
        <span className="reference-library-entry-title">
          <strong>
            <UiName>{reference.title}</UiName>
          </strong>
          <span>
            <UiName>{reference.artist !== "" ? reference.artist : reference.fileName}</UiName>
          </span>
        </span>
        <span className="reference-library-entry-tags">
          {reference.tags.slice(0, 3).map((tag) => (
            <span key={tag}>
              <UiName>{tag}</UiName>
            </span>
          ))}
          {missing ? <span data-tone="warning">{translate(language, "references.missing")}</span> : null}
        </span>
      </summary>
      <div className="reference-library-entry-content">
        <p className="metadata-path" title={reference.path}>
          <UiName>{reference.path}</UiName>
        </p>
        <div className="reference-library-actions">
          <UiButton variant="primary" className="primary-button" disabled={disabled || missing} onClick={onLoad}>
            {translate(language, "references.loadInB")}
          </UiButton>
          <UiBareButton type="button" className="text-button" disabled={disabled || missing} onClick={onReveal}>
            {translate(language, "references.showInFolder")}
          </UiBareButton>
          <UiBareButton type="button" className="text-button" disabled={disabled} onClick={onRelink}>
            {translate(language, "references.relink")}
          </UiBareButton>
          <UiBareButton type="button" className="text-button" disabled={disabled} onClick={onDelete}>
            {translate(language, "references.delete")}
          </UiBareButton>
        </div>
        <form className="reference-library-editor" onSubmit={(event) => void save(event)}>
          <ReferenceFields draft={draft} language={language} onChange={setDraft} />
          <UiButton type="submit" variant="secondary" className="secondary-button" disabled={disabled || saving || draft.title.trim() === ""}>
            {translate(language, saving ? "references.saving" : "references.saveChanges")}
          </UiButton>
        </form>
      </div>
    </details>
  );
}
