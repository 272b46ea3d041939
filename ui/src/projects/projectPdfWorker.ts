// The project PDF built off the page's main thread: the page posts the project, the language and the font's
// bytes, and gets the PDF's bytes back (or the failure's text), so that the window keeps answering while a
// large project is drawn. The PDF code is loaded here on the first request and kept.

import type { AppLanguage, TrackProject } from "../types/records";

export interface PdfBuildRequest {
  id: number;
  project: TrackProject;
  language: AppLanguage | string;
  fontBytes: Uint8Array | null;
}

export type PdfBuildAnswer = { id: number; bytes: Uint8Array } | { id: number; error: string };

let pdfChunk: Promise<typeof import("./projectPdfReport")> | null = null;

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<PdfBuildRequest>) => void) | null;
  postMessage(answer: PdfBuildAnswer, transfer?: Transferable[]): void;
};

scope.onmessage = async ({ data: { id, project, language, fontBytes } }) => {
  try {
    pdfChunk ??= import("./projectPdfReport").catch((error: unknown) => {
      pdfChunk = null;
      throw error;
    });
    const { buildProjectPdf } = await pdfChunk;
    const bytes = await buildProjectPdf(project, language, fontBytes);
    scope.postMessage({ id, bytes }, [bytes.buffer]);
  } catch (error) {
    scope.postMessage({ id, error: error instanceof Error ? error.message : String(error) });
  }
};
