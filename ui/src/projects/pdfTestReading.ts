import { PDFArray, PDFContentStream, type PDFDocument, type PDFPage } from "pdf-lib";

// Reading back what a page of a PDF built in a test draws: each text with its position, each line with its
// ends. Texts are decoded as the standard font's single-byte codes, so read pages drawn with Helvetica.

export interface DrawnText {
  x: number;
  y: number;
  size: number;
  text: string;
}

export interface DrawnLine {
  y: number;
  fromX: number;
  toX: number;
  thickness: number;
}

function page_operators(document: PDFDocument, page: PDFPage): string {
  const contents = page.node.Contents();
  const refs = contents instanceof PDFArray ? contents.asArray() : contents ? [contents] : [];
  return refs
    .map((ref) => document.context.lookup(ref))
    .filter((stream): stream is PDFContentStream => stream instanceof PDFContentStream)
    .map((stream) => new TextDecoder().decode(stream.getUnencodedContents()))
    .join("\n");
}

export function drawn_texts(document: PDFDocument, page: PDFPage): DrawnText[] {
  const texts: DrawnText[] = [];
  const pattern = /\/\S+ ([\d.]+) Tf\n[^]*?1 0 0 1 ([\d.-]+) ([\d.-]+) Tm\n<([0-9A-F]*)> Tj/g;
  for (const match of page_operators(document, page).matchAll(pattern)) {
    const hex = match[4];
    let text = "";
    for (let index = 0; index < hex.length; index += 2) text += String.fromCharCode(parseInt(hex.slice(index, index + 2), 16));
    texts.push({ size: Number(match[1]), x: Number(match[2]), y: Number(match[3]), text });
  }
  return texts;
}

export function drawn_lines(document: PDFDocument, page: PDFPage): DrawnLine[] {
  const lines: DrawnLine[] = [];
  const pattern = /([\d.]+) w\n[^]*?([\d.-]+) ([\d.-]+) m\n([\d.-]+) ([\d.-]+) l\nS/g;
  for (const match of page_operators(document, page).matchAll(pattern)) {
    lines.push({ thickness: Number(match[1]), fromX: Number(match[2]), y: Number(match[3]), toX: Number(match[4]) });
  }
  return lines;
}
