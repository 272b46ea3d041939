// The project PDF built off the page's main thread, so that the window keeps answering while a large project
// is drawn: each request the page posts is answered by `answer_pdf_request`, the PDF's bytes handed back
// without a copy.

import { answer_pdf_request, type PdfBuildAnswer, type PdfBuildRequest } from "./projectPdfRequest";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<PdfBuildRequest>) => void) | null;
  postMessage(answer: PdfBuildAnswer, transfer?: Transferable[]): void;
};

scope.onmessage = async ({ data }) => {
  const answer = await answer_pdf_request(data);
  scope.postMessage(answer, "bytes" in answer ? [answer.bytes.buffer] : []);
};
