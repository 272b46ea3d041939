// Text widths of the embedded font, measured without shaping the same text twice. pdf-lib measures a text in
// an embedded font by shaping the whole text and adding up the advance widths of the glyphs the shaper gives;
// wrapping a paragraph asks for the width of every candidate line, so measuring each candidate that way
// shapes every line again and again. The shaper substitutes glyphs within a word only (no lookup of the font
// reaches across a space), so the width of words joined by spaces is the sum of the widths of its words and
// spaces, each shaped once — as long as each is shaped for the script the whole line is shaped for, which is
// the script of its first word that has one.

import type { FontkitFont, FontkitLayoutFeatures } from "fontkit";
import type { PDFFont } from "pdf-lib";
import type { MeasuringFont } from "./projectPdfWriter";

/**
 * The positioning features of OpenType fonts. pdf-lib draws every glyph at its advance width and reads none
 * of the positions the shaper computes, yet positioning takes most of the shaping time; with these off the
 * shaper gives the same glyphs, so the drawn text and its widths stay the same.
 */
export const POSITIONING_FEATURES_OFF: FontkitLayoutFeatures = {
  kern: false,
  mark: false,
  mkmk: false,
  curs: false,
  dist: false,
  abvm: false,
  blwm: false,
};

/** fontkit's script of a text that has none of its own (digits, punctuation, spaces). */
const NO_SCRIPT = "zzzz";

/** pdf-lib's width unit: a thousandth of the font size. */
const PDF_UNITS_PER_EM = 1000;

/**
 * Widths of texts in one embedded font, as pdf-lib gives them, with the widths of words kept per script:
 * a word is shaped once for each script it is measured in, whatever the size.
 */
export class ShapedTextWidths implements MeasuringFont {
  private readonly font: FontkitFont;
  private readonly features: FontkitLayoutFeatures | undefined;
  /** Sums of advance widths can be added up exactly only in a font of 1000 units to the em. */
  private readonly additive: boolean;
  private readonly scripts = new Map<string, string>();
  private readonly units = new Map<string, Map<string, number>>();

  constructor(font: FontkitFont, features?: FontkitLayoutFeatures) {
    this.font = font;
    this.features = features;
    this.additive = font.unitsPerEm === PDF_UNITS_PER_EM;
  }

  /** The width of `text` at `size`, exactly as pdf-lib measures it in this font. */
  widthOfTextAtSize(text: string, size: number): number {
    const scale = PDF_UNITS_PER_EM / this.font.unitsPerEm;
    let total = 0;
    for (const glyph of this.font.layout(text, this.features).glyphs) total += glyph.advanceWidth * scale;
    return total * (size / 1000);
  }

  /** The width of `words` joined by single spaces at `size`: the width of that text, from words shaped once. */
  widthOfWordsAtSize(words: readonly string[], size: number): number {
    if (!this.additive) return this.widthOfTextAtSize(words.join(" "), size);
    let script: string | undefined;
    for (const word of words) {
      const own = this.scriptOf(word);
      if (own !== NO_SCRIPT) {
        script = own;
        break;
      }
    }
    script ??= NO_SCRIPT;
    let total = words.length > 1 ? (words.length - 1) * this.unitsOf(" ", script) : 0;
    for (const word of words) total += this.unitsOf(word, script);
    return total * (size / 1000);
  }

  private scriptOf(word: string): string {
    let script = this.scripts.get(word);
    if (script === undefined) {
      const run = this.font.layout(word, this.features);
      script = run.script;
      this.scripts.set(word, script);
      this.remember(word, script, run.glyphs);
    }
    return script;
  }

  private unitsOf(text: string, script: string): number {
    const known = this.units.get(script)?.get(text);
    if (known !== undefined) return known;
    return this.remember(text, script, this.font.layout(text, this.features, script).glyphs);
  }

  private remember(text: string, script: string, glyphs: readonly { advanceWidth: number }[]): number {
    let total = 0;
    for (const glyph of glyphs) total += glyph.advanceWidth;
    let perScript = this.units.get(script);
    if (!perScript) {
      perScript = new Map();
      this.units.set(script, perScript);
    }
    perScript.set(text, total);
    return total;
  }
}

/**
 * Keeps each width that `font` measures, per size. pdf-lib measures every word of a line again when it draws
 * the line within a maximum width; the words of a report repeat, so most of those widths are known already.
 */
export function remember_text_widths(font: PDFFont): PDFFont {
  const measure = font.widthOfTextAtSize.bind(font);
  const bySize = new Map<number, Map<string, number>>();
  font.widthOfTextAtSize = (text: string, size: number) => {
    let widths = bySize.get(size);
    if (!widths) {
      widths = new Map();
      bySize.set(size, widths);
    }
    let width = widths.get(text);
    if (width === undefined) {
      width = measure(text, size);
      widths.set(text, width);
    }
    return width;
  };
  return font;
}
