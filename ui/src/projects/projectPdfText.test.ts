import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { create, type FontkitFont } from "fontkit";
import { PDFDocument, type PDFFont } from "pdf-lib";
import { describe, expect, it } from "vitest";
import { subset_fontkit } from "./fontkitSubset";
import { POSITIONING_FEATURES_OFF, remember_text_widths, ShapedTextWidths } from "./projectPdfText";
import { CONTENT_WIDTH, wrap_pdf_text } from "./projectPdfWriter";

const fontBytes = new Uint8Array(readFileSync(createRequire(import.meta.url).resolve("@expo-google-fonts/noto-sans/400Regular/NotoSans_400Regular.ttf")));

/** The embedded font as pdf-lib measures and encodes it, and the fontkit font it opened for that. */
async function embedded(features?: Record<string, boolean>): Promise<{ font: PDFFont; opened: FontkitFont }> {
  const document = await PDFDocument.create();
  const opened: FontkitFont[] = [];
  document.registerFontkit(subset_fontkit((font) => opened.push(font)));
  const font = await document.embedFont(fontBytes, { subset: true, features });
  return { font, opened: opened[0] };
}

// Texts where shaping matters: ligatures (the font joins "ffi" and "fi"), marks composed with their letters,
// scripts that start late in a line, a joiner, a Devanagari cluster, Greek with accents, and punctuation.
const SAMPLES = [
  "office flow fit",
  "Заметки: поправил баланс вокала и бочки, проверил моно-совместимость.",
  "12:30 — «Мастер» №2 ёлка",
  "Notes: лимитер мягче на 1 дБ, final office mix",
  "и\u0306 й e\u0301 café ά α",
  "a\u200db ﬁnal",
  "कि नमस्ते mix",
  "/home/producer/Музыка/Проекты/очень-длинное-имя-файла-без-пробелов-v12-final.wav",
  "-- | LUFS -14.0 | dBTP -1.00",
];

describe("ShapedTextWidths", () => {
  it("measures every text as pdf-lib does, and the positioning features change neither widths nor glyphs", async () => {
    const plain = await embedded();
    const fast = await embedded(POSITIONING_FEATURES_OFF);
    const widths = new ShapedTextWidths(fast.opened, POSITIONING_FEATURES_OFF);
    for (const text of SAMPLES) {
      for (const size of [8, 8.5, 9.5, 13, 26]) {
        const width = plain.font.widthOfTextAtSize(text, size);
        expect(widths.widthOfTextAtSize(text, size), `${text} at ${size}`).toBe(width);
        expect(fast.font.widthOfTextAtSize(text, size)).toBe(width);
      }
      expect(fast.font.encodeText(text).toString(), text).toBe(plain.font.encodeText(text).toString());
    }
  });

  it("gives words joined by spaces exactly the width of the joined text, whichever word brings the script", async () => {
    const { font, opened } = await embedded(POSITIONING_FEATURES_OFF);
    const widths = new ShapedTextWidths(opened, POSITIONING_FEATURES_OFF);
    const lines = [
      ...SAMPLES.map((text) => text.split(" ")),
      // A line whose first words have no script of their own: the Cyrillic word after them sets it.
      ["12:30", "—", "«Мастер»", "office"],
      ["1.", "2.", "3."],
      ["one"],
      // The same words once in a Latin line and once in a Cyrillic one.
      ["mix", "й", "и\u0306", "कि"],
      ["микс", "й", "и\u0306", "कि"],
    ];
    for (const words of lines) {
      for (const size of [8.5, 9, 17]) {
        expect(widths.widthOfWordsAtSize(words, size), words.join(" ")).toBe(font.widthOfTextAtSize(words.join(" "), size));
      }
    }
  });

  it("wraps a paragraph into the same lines as measuring each candidate line, shaping each word once", async () => {
    const { font, opened } = await embedded(POSITIONING_FEATURES_OFF);
    const shaped: string[] = [];
    const layout = opened.layout.bind(opened);
    opened.layout = (text, features, script) => {
      shaped.push(`${script ?? "own"} ${text}`);
      return layout(text, features, script);
    };
    const notes = `${Array.from({ length: 30 }, (_, index) => SAMPLES[index % SAMPLES.length]).join(" ")}\n\nконец`;
    const cases: [number, number][] = [
      [9, CONTENT_WIDTH],
      [13, CONTENT_WIDTH],
      [9, 210],
    ];
    for (const [size, width] of cases) {
      const expected = wrap_pdf_text(notes, font, size, width);
      shaped.length = 0;
      expect(wrap_pdf_text(notes, new ShapedTextWidths(opened, POSITIONING_FEATURES_OFF), size, width), `${size} in ${width}`).toEqual(expected);
    }

    // Each distinct word is shaped once for its own script and at most once more for a line's, never twice for
    // the same script, whatever the size; the space once per script. Only the path, wider than the line at 13 pt,
    // is broken by measuring its pieces.
    const widths = new ShapedTextWidths(opened, POSITIONING_FEATURES_OFF);
    shaped.length = 0;
    wrap_pdf_text(notes, widths, 9, CONTENT_WIDTH);
    const distinct = new Set(notes.split(/\s+/)).size;
    expect(shaped.length).toBeLessThanOrEqual(2 * distinct + 4);
    wrap_pdf_text(notes, widths, 13, CONTENT_WIDTH);
    wrap_pdf_text(notes, widths, 9, CONTENT_WIDTH);
    const words = shaped.filter((entry) => !SAMPLES[7].includes(entry.slice(entry.indexOf(" ") + 1)));
    expect(words.length).toBeGreaterThan(distinct);
    expect(new Set(words).size).toBe(words.length);
  });
});

describe("remember_text_widths", () => {
  it("measures each text once per size and answers the same widths", () => {
    const measured: string[] = [];
    const font = {
      widthOfTextAtSize(text: string, size: number) {
        measured.push(`${text}@${size}`);
        return text.length * size;
      },
    } as unknown as PDFFont;
    remember_text_widths(font);
    expect([font.widthOfTextAtSize("word ", 9), font.widthOfTextAtSize("word ", 9), font.widthOfTextAtSize("word ", 10)]).toEqual([45, 45, 50]);
    expect(font.widthOfTextAtSize("other", 9)).toBe(45);
    expect(measured).toEqual(["word @9", "word @10", "other@9"]);
  });
});

describe("the font the measure relies on", () => {
  it("has 1000 units to the em, so that word widths add up exactly", () => {
    expect(create(fontBytes).unitsPerEm).toBe(1000);
  });
});
