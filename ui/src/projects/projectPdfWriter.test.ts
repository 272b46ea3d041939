import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { PDFDocument, StandardFonts } from "pdf-lib";
import { describe, expect, it } from "vitest";
import { drawn_lines, drawn_texts } from "./pdfTestReading";
import { encoded_stream, subset_font_name, subsetFontkit } from "./fontkitSubset";
import { draw_pdf_project, draw_pdf_version_block } from "./projectPdfLayout";
import { BOTTOM_LIMIT, CONTENT_WIDTH, FIRST_BASELINE, PDF_COLOURS, ProjectPdfWriter, wrap_pdf_text, type MeasuringFont } from "./projectPdfWriter";
import { historyEntry, project, version } from "./testProjects";
import { analysis } from "../check/testResults";

const fontPath = createRequire(import.meta.url).resolve("@expo-google-fonts/noto-sans/400Regular/NotoSans_400Regular.ttf");

/** Every character is one unit wide at size 1: widths are easy to reason about. */
const monospace: MeasuringFont = { widthOfTextAtSize: (text, size) => Array.from(text).length * size };

async function helveticaWriter(language = "en") {
  const document = await PDFDocument.create();
  return new ProjectPdfWriter(document, await document.embedFont(StandardFonts.Helvetica), false, language);
}

async function notoWriter(language = "ru") {
  const document = await PDFDocument.create();
  document.registerFontkit(subsetFontkit);
  const font = await document.embedFont(new Uint8Array(readFileSync(fontPath)), { subset: true, customName: subset_font_name("NotoSans-Regular") });
  return new ProjectPdfWriter(document, font, true, language);
}

describe("wrap_pdf_text", () => {
  it.each([
    ["words join while they fit", "aa bb cc dd", 5, ["aa bb", "cc dd"]],
    ["a word wider than the line is broken by characters", "see /music/mixes/final.wav now", 8, ["see", "/music/m", "ixes/fin", "al.wav", "now"]],
    ["the rest of a broken word takes the next words", "abcdefghij k", 4, ["abcd", "efgh", "ij k"]],
    ["blank lines stay blank lines", "first\n\n   \nlast", 10, ["first", "", "", "last"]],
    ["Windows line ends split too", "one\r\ntwo", 10, ["one", "two"]],
    ["runs of white space are one break", "  a \t  b  ", 10, ["a b"]],
    ["an empty text is one empty line", "", 10, [""]],
    ["a piece holds a character even when none fits", "ab", 0.5, ["a", "b"]],
  ])("%s", (_name, text, width, lines) => {
    expect(wrap_pdf_text(text, monospace, 1, width)).toEqual(lines);
  });

  it("keeps every line of a long path in the notes within the width of the real font", async () => {
    const writer = await notoWriter();
    const path = "C:\\Users\\producer\\Музыка\\Проекты\\2026\\Финальные-мастера\\очень-длинное-имя-файла-без-пробелов-v12-final-final.wav";
    const lines = wrap_pdf_text(`Заметки: ${path}\n\nконец`, writer.font, 9, CONTENT_WIDTH);
    expect(lines.length).toBeGreaterThan(3);
    expect(lines.join("")).toBe(`Заметки:${path}конец`);
    expect(lines.at(-2)).toBe("");
    for (const line of lines) expect(writer.font.widthOfTextAtSize(line, 9)).toBeLessThanOrEqual(CONTENT_WIDTH);
  });
});

describe("ProjectPdfWriter.normalize", () => {
  it("with Noto Sans keeps Cyrillic and ё and prints what the font lacks as ?", async () => {
    const writer = await notoWriter();
    expect(writer.normalize("Ёлка — «микс» №2\nдалее")).toBe("Ёлка — «микс» №2\nдалее");
    expect(writer.normalize("ноты 𝄞 и 漢字")).toBe("ноты ? и ??");
  });

  it("with the Helvetica fallback keeps what it has, decomposes the rest and prints ? for what it lacks", async () => {
    const writer = await helveticaWriter();
    expect(writer.normalize("café – Ā")).toBe("café – A");
    expect(writer.normalize("Микс\tv2")).toBe("???? v2");
    expect(writer.normalize("ﬁnal")).toBe("final");
  });
});

describe("ProjectPdfWriter pages", () => {
  it("opens a page with the running header and draws from the first baseline", async () => {
    const writer = await helveticaWriter();
    writer.drawParagraph("Hello", { size: 10, color: PDF_COLOURS.text, lineHeight: 14 });
    const page = writer.currentPage();
    expect(drawn_texts(writer.document, page)).toEqual([
      { x: 48, y: 807.89, size: 9, text: "Sonvira" },
      { x: 48, y: FIRST_BASELINE, size: 10, text: "Hello" },
    ]);
    expect(drawn_lines(writer.document, page)).toEqual([{ y: 799.89, fromX: 48, toX: 547.28, thickness: 0.6 }]);
    expect(writer.y).toBeCloseTo(FIRST_BASELINE - 14);
  });

  it("rules metric rows between their texts, clear of both", async () => {
    const writer = await helveticaWriter();
    writer.addPage();
    writer.drawMetricRow("Integrated LUFS", "-14.0 -> -12.0 LUFS");
    writer.drawMetricRow("True Peak", "-1.00 -> -0.50 dBTP");
    const page = writer.currentPage();
    const [first, second] = drawn_texts(writer.document, page).filter((text) => text.size === 10);
    const rule = drawn_lines(writer.document, page)[1].y;
    expect(first.y - second.y).toBeCloseTo(24);
    // Below the first value's descenders (about 0.25 of the size), above the second value's capitals (0.75).
    expect(rule).toBeLessThan(first.y - 2.5);
    expect(rule).toBeGreaterThan(second.y + 7.5);
  });

  it("never starts a version block less than 104 pt above the bottom limit", async () => {
    const writer = await helveticaWriter();
    writer.addPage();
    writer.y = BOTTOM_LIMIT + 104;
    draw_pdf_version_block(writer, version("v1"), "en");
    expect(writer.document.getPageCount()).toBe(1);

    writer.y = BOTTOM_LIMIT + 103;
    draw_pdf_version_block(writer, version("v2"), "en");
    const pages = writer.document.getPages();
    expect(pages).toHaveLength(2);
    const second = drawn_texts(writer.document, pages[1]);
    expect(second[0]).toEqual({ x: 48, y: 807.89, size: 9, text: "Sonvira" });
    expect(second[1]).toMatchObject({ text: "Label v2", y: FIRST_BASELINE - 2 - 12 });
    // The block's rule is the first thing under the header on the new page.
    expect(drawn_lines(writer.document, pages[1])[1]).toEqual({ y: FIRST_BASELINE, fromX: 48, toX: 547.28, thickness: 0.6 });
    expect(drawn_texts(writer.document, pages[0]).some((text) => text.text === "Label v2")).toBe(false);
  });

  it("numbers every page with the final count in the footer, right-aligned over its rule", async () => {
    const notes = Array.from({ length: 60 }, (_, index) => `Line ${index + 1} of the notes`).join("\n");
    const many = project("p", { name: "Long", versions: [1, 2, 3, 4, 5].map((n) => ({ ...version(`v${n}`), notes })) });
    const writer = await helveticaWriter();
    draw_pdf_project(writer, many, "en");
    const pages = writer.document.getPages();
    expect(pages.length).toBeGreaterThan(3);
    pages.forEach((page, index) => {
      const texts = drawn_texts(writer.document, page);
      const footer = texts.filter((text) => text.y === 24);
      expect(footer).toHaveLength(1);
      expect(footer[0].text).toBe(`Page ${index + 1} / ${pages.length}`);
      expect(footer[0].x + writer.font.widthOfTextAtSize(footer[0].text, 8)).toBeCloseTo(547.28, 2);
      expect(drawn_lines(writer.document, page)).toContainEqual({ y: 38, fromX: 48, toX: 547.28, thickness: 0.5 });
      // Nothing but the footer goes below the bottom limit.
      for (const text of texts) if (text.y !== 24) expect(text.y).toBeGreaterThanOrEqual(BOTTOM_LIMIT);
    });
  });
});

describe("the report body", () => {
  const texts_of = (writer: ProjectPdfWriter) =>
    writer.document.getPages().flatMap((page) => drawn_texts(writer.document, page).map((text) => text.text));

  it("one version gives no comparison", async () => {
    const writer = await helveticaWriter();
    draw_pdf_project(writer, project("p", { versions: [version("only")] }), "en");
    const texts = texts_of(writer);
    expect(texts).toContain("Label only");
    expect(texts).not.toContain("First Version to Latest");
  });

  it("compares the first version (stored last) with the latest, leaving out the loudness both lack", async () => {
    const quiet = (id: string, score: number, truePeakDbtp: number) =>
      version(id, historyEntry(`entry-${id}`, { score, analysis: analysis({ integratedLufs: null, truePeakDbtp }) }));
    const writer = await helveticaWriter();
    draw_pdf_project(writer, project("p", { versions: [quiet("latest", 8.5, -1), quiet("first", 6, -0.25)] }), "en");
    const texts = texts_of(writer);
    const start = texts.indexOf("First Version to Latest");
    expect(start).toBeGreaterThan(0);
    expect(texts[start + 1]).toBe("Label first -> Label latest");
    expect(texts).toContain("Technical readiness");
    expect(texts).toContain("6.0 -> 8.5");
    expect(texts).toContain("-0.25 -> -1.00 dBTP");
    expect(texts).not.toContain("Integrated LUFS");
    expect(texts).toContain("LUFS -- | dBTP -1.00 | LRA 6.0 LU | Stereo Correlation 0.50");
  });
});

describe("the subset adapter's stream", () => {
  const collect = (encode: () => Uint8Array) =>
    new Promise<string[]>((resolve) => {
      const events: string[] = [];
      encoded_stream(encode)
        .on("data", (bytes) => events.push(`data ${bytes.length}`))
        .on("end", () => resolve([...events, "end"]))
        .on("error", (error) => resolve([...events, `error ${(error as unknown as Error).message}`]));
    });

  it("emits the encoded bytes once after its listeners are attached, then ends; a failure is reported", async () => {
    expect(await collect(() => new Uint8Array(3))).toEqual(["data 3", "end"]);
    expect(
      await collect(() => {
        throw new Error("bad glyph");
      }),
    ).toEqual(["error bad glyph"]);
  });
});
