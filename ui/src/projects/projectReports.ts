// Saving a project's progress report as an HTML page or a PDF through the native save dialog. A cancelled
// dialog answers null and neither fetches nor writes anything. The PDF code is loaded on the first PDF
// export, into a worker of the page's own origin (drawing a large project takes a while, and the window must
// keep answering meanwhile); both hosts' web views run workers. The font it embeds is the very file the style
// sheet's @font-face loads, fetched by the page.

import fontUrl from "@expo-google-fonts/noto-sans/400Regular/NotoSans_400Regular.ttf?url";
import fontLicenceUrl from "@expo-google-fonts/noto-sans/LICENSE_FONT?url";
import { is_desktop_shell } from "../api/host";
import { save_analysis_report, save_pdf_report } from "../api/reports";
import { save_through_dialog } from "../shell/saveDialog";
import type { AppLanguage, TrackProject } from "../types/records";
import type { PdfBuildAnswer, PdfBuildRequest } from "./projectPdfRequest";
import { build_project_html_report } from "./projectReportHtml";
import { project_report_file_name } from "./projectReportModel";

export const PDF_FONT_URL = fontUrl;
export const PDF_FONT_LICENCE_URL = fontLicenceUrl;
export const FONT_ASSETS_FAILED = "Could not load the bundled PDF font assets.";

/** Saves the HTML report of `project`: the saved path, or null when the dialog was cancelled. */
export async function export_project_html_report(project: TrackProject, language: AppLanguage | string): Promise<string | null> {
  if (!is_desktop_shell()) throw new Error("Project report export requires the desktop application.");
  return save_through_dialog(
    language,
    { title: "projectHtml", defaultPath: project_report_file_name(project.name, "html"), format: "html" },
    (path) => save_analysis_report(path, build_project_html_report(project, language)),
  );
}

/** The font's bytes, once both bundled assets (the font and its licence text) answered. */
export async function load_pdf_font_assets(): Promise<Uint8Array> {
  const answers = await Promise.all([fetch(PDF_FONT_URL), fetch(PDF_FONT_LICENCE_URL)]).catch(() => null);
  if (!answers || !answers.every((answer) => answer.ok)) throw new Error(FONT_ASSETS_FAILED);
  return new Uint8Array(await answers[0].arrayBuffer());
}

interface PdfWorker {
  worker: Worker;
  waiting: Map<number, { resolve: (bytes: Uint8Array) => void; reject: (error: Error) => void }>;
}

let pdfWorker: PdfWorker | null = null;
let pdfRequests = 0;

/** The worker that builds PDFs, started on the first export and kept; one that failed is started again next time. */
function pdf_worker(): PdfWorker {
  if (pdfWorker) return pdfWorker;
  const worker = new Worker(new URL("./projectPdfWorker.ts", import.meta.url), { type: "module", name: "projectPdfReport" });
  const started: PdfWorker = { worker, waiting: new Map() };
  const fail = (message: string) => {
    if (pdfWorker === started) pdfWorker = null;
    worker.terminate();
    for (const { reject } of started.waiting.values()) reject(new Error(message));
    started.waiting.clear();
  };
  worker.onmessage = ({ data }: MessageEvent<PdfBuildAnswer>) => {
    const waiting = started.waiting.get(data.id);
    if (!waiting) return;
    started.waiting.delete(data.id);
    if ("bytes" in data) waiting.resolve(data.bytes);
    else waiting.reject(new Error(data.error));
  };
  worker.onerror = (event) => {
    event.preventDefault();
    fail(event.message || "The PDF worker could not start.");
  };
  worker.onmessageerror = () => fail("The PDF worker sent an unreadable answer.");
  pdfWorker = started;
  return started;
}

/** The PDF's bytes, built in the worker. */
function build_project_pdf(project: TrackProject, language: AppLanguage | string, fontBytes: Uint8Array): Promise<Uint8Array> {
  const { worker, waiting } = pdf_worker();
  pdfRequests += 1;
  const request: PdfBuildRequest = { id: pdfRequests, project, language, fontBytes };
  return new Promise<Uint8Array>((resolve, reject) => {
    waiting.set(request.id, { resolve, reject });
    worker.postMessage(request, [fontBytes.buffer]);
  });
}

/** Saves the PDF report of `project`: the saved path, or null when the dialog was cancelled. */
export async function export_project_pdf_report(project: TrackProject, language: AppLanguage | string): Promise<string | null> {
  if (!is_desktop_shell()) throw new Error("Project PDF export requires the desktop application.");
  return save_through_dialog(
    language,
    { title: "projectPdf", defaultPath: project_report_file_name(project.name, "pdf"), format: "pdf" },
    async (path) => {
      const fontBytes = await load_pdf_font_assets();
      return save_pdf_report(path, await build_project_pdf(project, language, fontBytes));
    },
  );
}
