// Drawing the project PDF page by page: A4 pages with the running header and footer, paragraphs wrapped
// to the content width, rules and metric rows, and text reduced to what the font can draw.

import { rgb, type PDFDocument, type PDFFont, type PDFPage, type RGB } from "pdf-lib";
import { translate } from "../i18n/translate";
import type { AppLanguage } from "../types/records";

export const PAGE_WIDTH = 595.28;
export const PAGE_HEIGHT = 841.89;
export const MARGIN = 48;
export const CONTENT_WIDTH = PAGE_WIDTH - 2 * MARGIN;
export const RIGHT_EDGE = PAGE_WIDTH - MARGIN;
export const FIRST_BASELINE = PAGE_HEIGHT - 58;
export const BOTTOM_LIMIT = 54;
export const HEADER_BASELINE = PAGE_HEIGHT - 34;
export const HEADER_RULE = PAGE_HEIGHT - 42;
export const FOOTER_RULE = 38;
export const FOOTER_BASELINE = 24;

export const PDF_COLOURS = {
  text: rgb(0.09, 0.11, 0.1),
  muted: rgb(0.35, 0.4, 0.37),
  accent: rgb(0.18, 0.45, 0.34),
  rule: rgb(0.79, 0.83, 0.8),
} as const;

export interface ParagraphOptions {
  size: number;
  color: RGB;
  lineHeight: number;
  /** The wrapping width; the content width when left out. */
  width?: number;
}

/** What wrapping needs of a font: the width of a text at a size. */
export interface MeasuringFont {
  widthOfTextAtSize(text: string, size: number): number;
  /**
   * The width of `words` joined by single spaces, the same as the width of that text; a font that knows the
   * widths of its words already gives it without measuring the joined text again.
   */
  widthOfWordsAtSize?(words: readonly string[], size: number): number;
}

/**
 * The lines of `text` within `width` at `size`: source lines at line feeds, words joined while they fit,
 * a word wider than the whole width broken by characters (every piece holds at least one). A source line
 * without words gives one empty line.
 */
export function wrap_pdf_text(text: string, font: MeasuringFont, size: number, width: number): string[] {
  const fits = (candidate: string) => font.widthOfTextAtSize(candidate, size) <= width;
  const widthOfWords = font.widthOfWordsAtSize?.bind(font) ?? ((words: readonly string[], at: number) => font.widthOfTextAtSize(words.join(" "), at));
  const wordsFit = (words: readonly string[]) => widthOfWords(words, size) <= width;
  const lines: string[] = [];
  for (const source of text.split(/\r\n|\n|\r/)) {
    const words = source.trim().split(/\s+/).filter((word) => word !== "");
    if (words.length === 0) {
      lines.push("");
      continue;
    }
    // The line's words: a candidate line is measured as its words, never as a text built again.
    let line: string[] = [];
    for (const word of words) {
      line.push(word);
      if (wordsFit(line)) continue;
      line.pop();
      if (line.length > 0) {
        lines.push(line.join(" "));
        line = [];
      }
      line.push(word);
      if (wordsFit(line)) continue;
      line = [];
      let piece = "";
      for (const character of Array.from(word)) {
        if (piece !== "" && !fits(piece + character)) {
          lines.push(piece);
          piece = character;
        } else {
          piece += character;
        }
      }
      line = [piece];
    }
    if (line.length > 0) lines.push(line.join(" "));
  }
  return lines;
}

const LINE_BREAKS = new Set([0x0a, 0x0d]);
const COMBINING_MARK = /^\p{M}$/u;

/** The writer of one PDF: the current page and baseline, and the code points its font can draw. */
export class ProjectPdfWriter {
  readonly document: PDFDocument;
  readonly font: PDFFont;
  readonly supportsUnicode: boolean;
  readonly language: AppLanguage | string;
  page: PDFPage | null = null;
  y = FIRST_BASELINE;
  readonly supportedCodePoints: ReadonlySet<number>;
  readonly fallbackCharacter = "?";
  /** What paragraphs are wrapped with: the font itself, or a measure that gives the same widths sooner. */
  readonly widths: MeasuringFont;

  constructor(
    document: PDFDocument,
    font: PDFFont,
    supportsUnicode: boolean,
    language: AppLanguage | string,
    widths: MeasuringFont = font,
  ) {
    this.document = document;
    this.font = font;
    this.supportsUnicode = supportsUnicode;
    this.language = language;
    this.supportedCodePoints = new Set(font.getCharacterSet());
    this.widths = widths;
  }

  /** A new A4 page with the running header; the baseline goes back to the top of the content. */
  addPage(): PDFPage {
    const page = this.document.addPage([PAGE_WIDTH, PAGE_HEIGHT]);
    this.page = page;
    this.y = FIRST_BASELINE;
    page.drawText(this.normalize("Sonvira"), { x: MARGIN, y: HEADER_BASELINE, size: 9, font: this.font, color: PDF_COLOURS.accent });
    page.drawLine({ start: { x: MARGIN, y: HEADER_RULE }, end: { x: RIGHT_EDGE, y: HEADER_RULE }, thickness: 0.6, color: PDF_COLOURS.rule });
    return page;
  }

  /** Starts a new page unless `height` more fits above the bottom limit. */
  ensureSpace(height: number): void {
    if (this.page === null || this.y - height < BOTTOM_LIMIT) this.addPage();
  }

  addGap(height: number): void {
    this.ensureSpace(height);
    this.y -= height;
  }

  /** A small accent caption in capitals, with room below it. */
  drawLabel(text: string): void {
    this.drawParagraph(text.toLocaleUpperCase(this.language === "ru" ? "ru-RU" : "en-US"), {
      size: 8,
      color: PDF_COLOURS.accent,
      lineHeight: 11,
    });
    this.addGap(18);
  }

  drawHeading(text: string, size: number, lineHeight: number): void {
    this.drawParagraph(text, { size, color: PDF_COLOURS.text, lineHeight });
  }

  /** The text wrapped to the width, one line per baseline; a line that no longer fits starts a page. */
  drawParagraph(text: string, options: ParagraphOptions): void {
    const width = options.width ?? CONTENT_WIDTH;
    for (const line of wrap_pdf_text(this.normalize(text), this.widths, options.size, width)) {
      this.ensureSpace(options.lineHeight);
      this.currentPage().drawText(line === "" ? " " : line, {
        x: MARGIN,
        y: this.y,
        size: options.size,
        font: this.font,
        color: options.color,
        maxWidth: width,
      });
      this.y -= options.lineHeight;
    }
  }

  drawRule(): void {
    this.ensureSpace(2);
    this.currentPage().drawLine({
      start: { x: MARGIN, y: this.y },
      end: { x: RIGHT_EDGE, y: this.y },
      thickness: 0.6,
      color: PDF_COLOURS.rule,
    });
    this.y -= 2;
  }

  /** A measured value beside its label, with a rule under them. */
  drawMetricRow(label: string, value: string): void {
    this.ensureSpace(28);
    const page = this.currentPage();
    page.drawText(this.normalize(label), { x: MARGIN, y: this.y, size: 9, font: this.font, color: PDF_COLOURS.muted, maxWidth: 210 });
    page.drawText(this.normalize(value), {
      x: MARGIN + 222,
      y: this.y,
      size: 10,
      font: this.font,
      color: PDF_COLOURS.text,
      maxWidth: CONTENT_WIDTH - 222,
    });
    // The rule sits under the row's own text, clear of its descenders and of the next row's capitals;
    // the row still takes 24 pt in all.
    this.y -= 6;
    this.drawRule();
    this.y -= 16;
  }

  /** "Page n / N" and the footer rule on every page, once the page count is final. */
  addFooters(): void {
    const pages = this.document.getPages();
    const word = translate(this.language, "projects.pdfPage");
    pages.forEach((page, index) => {
      const text = this.normalize(`${word} ${index + 1} / ${pages.length}`);
      const width = this.font.widthOfTextAtSize(text, 8);
      page.drawLine({ start: { x: MARGIN, y: FOOTER_RULE }, end: { x: RIGHT_EDGE, y: FOOTER_RULE }, thickness: 0.5, color: PDF_COLOURS.rule });
      page.drawText(text, { x: RIGHT_EDGE - width, y: FOOTER_BASELINE, size: 8, font: this.font, color: PDF_COLOURS.muted });
    });
  }

  currentPage(): PDFPage {
    return this.page ?? this.addPage();
  }

  /**
   * The text as the font can draw it: every character the font lacks printed as "?"; line breaks stay and a
   * tab, which no font draws, becomes a space. With only the standard font, a character it lacks is first
   * decomposed (NFKD) and kept as its base letters when the font has them ("ā" prints "a"), its accents
   * dropped, so that a composed letter the font does have ("é") is not lost to the decomposition.
   */
  normalize(text: string): string {
    let result = "";
    for (const character of text.replaceAll("\t", " ")) {
      if (this.drawable(character)) {
        result += character;
        continue;
      }
      if (!this.supportsUnicode) {
        const base = Array.from(character.normalize("NFKD")).filter((part) => !COMBINING_MARK.test(part) || this.drawable(part));
        if (base.length > 0 && base.every((part) => this.drawable(part))) {
          result += base.join("");
          continue;
        }
      }
      result += this.fallbackCharacter;
    }
    return result;
  }

  private drawable(character: string): boolean {
    const code = character.codePointAt(0) ?? 0;
    return LINE_BREAKS.has(code) || this.supportedCodePoints.has(code);
  }
}
