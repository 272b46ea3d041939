// Stem Set Check's state and its command sequence: the folder's reading, then the inspection of every file,
// then the analysis of the readable ones, each row and the bars following as files settle; the rules of
// each step are in ./stemSet.

import { useCallback, useRef, useState } from "react";
import { analyze_audio_file } from "../api/audio";
import { is_desktop_shell, map_error_message } from "../api/host";
import { inspect_audio_file } from "../api/session";
import { create_progress_feed, useFolderRun } from "../check";
import { format_localized_number } from "../i18n/format";
import { dialog_title } from "../i18n/texts/saveDialogs";
import { translate, type TextKey, type TextValues } from "../i18n/translate";
import { status_line, status_tone, type StatusLineKind } from "../shell/statusLine";
import type { StatusReporter } from "../shell/screenProps";
import type { AppLanguage, AudioAnalysisResult, AudioFileInfo, FolderScanResult, ScannedAudioFile } from "../types/records";
import {
  STEM_FILE_LIMIT,
  STEM_TOTAL_DURATION_LIMIT_SECONDS,
  analysed_patch,
  baseline_after_analysis,
  extract_stem_boundaries,
  inspected_patch,
  merge_stem_analysis,
  pending_stem_record,
  plan_stem_analysis,
  records_from_inspection,
  stem_analysis_progress,
  stem_inspection_progress,
  stem_job_id,
  update_stem_record,
  type StemAnalysisResult,
  type StemBoundaries,
  type StemFileRecord,
  type StemInspectionResult,
} from "./stemSet";

export function useStemSetCheck({ language, disabled, onStatusChange }: { language: AppLanguage; disabled: boolean; onStatusChange: StatusReporter }) {
  const [scan, setScan] = useState<FolderScanResult | null>(null);
  const [selected, setSelected] = useState<ScannedAudioFile[]>([]);
  const [records, setRecords] = useState<StemFileRecord[]>([]);
  const [baselinePath, setBaselinePath] = useState("");
  const [reading, setReading] = useState(false);
  const [running, setRunning] = useState(false);
  const [complete, setComplete] = useState(false);
  const [progress, setProgress] = useState(0);
  // Progress events reach the bars through feeds and render only them, at most once a frame: `overall`
  // for the whole check's bar, `fileProgress` for the bar of the file being analysed.
  const [overall] = useState(() => create_progress_feed(0));
  const [fileProgress] = useState(() => create_progress_feed(0));
  const showProgress = useCallback(
    (value: number) => {
      setProgress(value);
      overall.set(value);
    },
    [overall],
  );
  const [message, setMessage] = useState(() => status_line("idle", translate(language, "stem.ready")));

  const latest = useRef({ language, disabled, onStatusChange, baselinePath });
  latest.current = { language, disabled, onStatusChange, baselinePath };
  const text = useCallback((key: TextKey, values?: TextValues) => translate(latest.current.language, key, values), []);
  const say = useCallback(
    (key: TextKey, kind: StatusLineKind, values?: TextValues) => {
      const value = text(key, values);
      setMessage(status_line(kind, value));
      latest.current.onStatusChange(value, status_tone(kind));
    },
    [text],
  );

  // A settled item of the folder run as the rules of ./stemSet read it, its rejection worded.
  type Settled<T, V> = { item: T; status: "success" | "error" | "cancelled"; value?: V; error?: unknown };
  const worded = (result: Settled<unknown, unknown>) =>
    result.status === "error" ? map_error_message(latest.current.language, result.error) : undefined;
  const inspection = (result: Settled<ScannedAudioFile, AudioFileInfo>): StemInspectionResult => ({
    path: result.item.path,
    fileName: result.item.fileName,
    status: result.status,
    metadata: result.value,
    error: worded(result),
  });
  const analysis = (result: Settled<StemFileRecord, StemBoundaries>): StemAnalysisResult => ({
    path: result.item.path,
    status: result.status,
    boundaries: result.value,
    error: worded(result),
  });

  // Progress of the running analysis job only; closing the panel stops a running check, quietly.
  const folderRun = useFolderRun({
    enabled: is_desktop_shell(),
    onProgress: (job, progress) => {
      fileProgress.set(progress);
      overall.set(Math.min(1, 0.2 + ((job.index + progress) / job.total) * 0.8));
    },
    onProgressUnavailable: () => setMessage(status_line("refusal", translate(latest.current.language, "stem.progressUnavailable"))),
  });

  const chooseFolder = async () => {
    if (folderRun.isRunning() || reading) return;
    const picked = await folderRun.pickFolder(dialog_title(language, "stemFolder"), () => {
      setReading(true);
      setComplete(false);
      showProgress(0);
      setMessage(status_line("progress", text("stem.readingFolder")));
    });
    setReading(false);
    if (picked.kind === "failed") {
      setMessage(status_line("failure", map_error_message(language, picked.failure)));
      onStatusChange(text("stem.folderFailed"), "danger");
    } else if (picked.kind === "dismissed") {
      setMessage(status_line("idle", text("stem.selectionCancelled")));
    } else {
      const found = picked.scan;
      const files = found.files.slice(0, STEM_FILE_LIMIT);
      setScan(found);
      setSelected(files);
      setRecords(files.map((file) => pending_stem_record(file.path, file.fileName)));
      setBaselinePath(files[0]?.path ?? "");
      if (files.length === 0) say("stem.noFiles", "idle");
      else say("stem.folderReady", "done", { count: files.length });
    }
  };

  const start = async () => {
    if (latest.current.disabled || folderRun.isRunning()) {
      say("stem.analysisBusy", "refusal");
      return;
    }
    if (selected.length < 2) {
      say(scan ? "stem.atLeastTwo" : "stem.chooseFolderFirst", "refusal");
      return;
    }
    const run = folderRun.begin();
    if (run === null) return;
    const files = selected;
    setRecords(files.map((file) => pending_stem_record(file.path, file.fileName)));
    setComplete(false);
    setRunning(true);
    showProgress(0);
    say("stem.started", "progress");
    try {
      let settled = 0;
      const inspected = await run.stage(files, (file) => inspect_audio_file(file.path), {
        onItemStart: (file) => setRecords((list) => update_stem_record(list, file.path, { status: "inspecting", progress: 0, error: "" })),
        onItemSettled: (result) => {
          if (result.status !== "cancelled") {
            settled += 1;
            showProgress(stem_inspection_progress(settled, files.length));
          }
          setRecords((list) => update_stem_record(list, result.item.path, inspected_patch(inspection(result))));
        },
      });
      let working = records_from_inspection(inspected.map(inspection), text("stem.durationUnknownCannotCheck"));
      setRecords(working);
      if (run.isCancelled) {
        setComplete(true);
        say("stem.cancelled", "idle");
        return;
      }
      const plan = plan_stem_analysis(working, latest.current.baselinePath);
      if (plan.kind === "notEnoughReadable") {
        setComplete(true);
        say("stem.notEnoughReadable", "refusal");
        return;
      }
      if (plan.kind === "durationLimit") {
        setComplete(true);
        say("stem.durationLimit", "refusal", {
          hours: format_localized_number(STEM_TOTAL_DURATION_LIMIT_SECONDS / 3600, latest.current.language, 1),
        });
        return;
      }
      setBaselinePath(plan.baselinePath);
      const readable = plan.readable;
      settled = 0;
      const analysed = await run.stage<StemFileRecord, StemBoundaries>(
        readable,
        (record, index) => {
          const jobId = stem_job_id(run.key, index);
          return run.with_job({ jobId, path: record.path, index, total: readable.length }, async () => {
            const result = await analyze_audio_file<AudioAnalysisResult>(jobId, record.path);
            run.throw_if_cancelled();
            return extract_stem_boundaries(result);
          });
        },
        {
          onItemStart: (record) => {
            fileProgress.set(0);
            setRecords((list) => update_stem_record(list, record.path, { status: "analyzing", progress: 0, error: "" }));
          },
          onItemSettled: (result) => {
            if (result.status !== "cancelled") {
              settled += 1;
              showProgress(stem_analysis_progress(settled, readable.length));
            }
            setRecords((list) => update_stem_record(list, result.item.path, analysed_patch(analysis(result))));
          },
        },
      );
      const results = analysed.map(analysis);
      working = merge_stem_analysis(working, results);
      setRecords(working);
      setBaselinePath(baseline_after_analysis(working, plan.baselinePath));
      const done = results.filter((result) => result.status !== "cancelled").length;
      showProgress(stem_analysis_progress(done, readable.length));
      setComplete(true);
      if (run.isCancelled) say("stem.cancelled", "idle");
      else say("stem.complete", "done");
    } catch (failure) {
      setMessage(status_line("failure", map_error_message(latest.current.language, failure)));
      latest.current.onStatusChange(text("stem.failed"), "danger");
    } finally {
      folderRun.end(run);
      setRunning(false);
    }
  };

  const cancel = () => {
    folderRun.cancel();
    say("stem.cancelling", "progress");
  };

  return { scan, selected, records, baselinePath, setBaselinePath, reading, running, complete, progress, overall, fileProgress, message, chooseFolder, start, cancel };
}
