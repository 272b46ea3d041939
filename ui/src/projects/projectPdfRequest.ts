// One request to the project PDF's worker and its answer: the page posts the project, the language and the
// font's bytes, and gets the PDF's bytes back or the failure's text. The PDF code is loaded on the first
// request and kept; a failed load is tried again on the next.

import type { AppLanguage, TrackProject } from "../types/records";

export interface PdfBuildRequest {
  id: number;
  project: TrackProject;
  language: AppLanguage | string;
  fontBytes: Uint8Array | null;
}

export type PdfBuildAnswer = { id: number; bytes: Uint8Array } | { id: number; error: string };

let pdfChunk: Promise<typeof import("./projectPdfReport")> | null = null;

/** The answer to `request`: the PDF's bytes, or what stopped them. */
export async function answer_pdf_request({ id, project, language, fontBytes }: PdfBuildRequest): Promise<PdfBuildAnswer> {
  try {
    pdfChunk ??= import("./projectPdfReport").catch((error: unknown) => {
      pdfChunk = null;
      throw error;
    });
    const { buildProjectPdf } = await pdfChunk;
    return { id, bytes: await buildProjectPdf(project, language, fontBytes) };
  } catch (error) {
    return { id, error: error instanceof Error ? error.message : String(error) };
  }
}
