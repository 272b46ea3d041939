// The part of the fontkit 2 font engine that the PDF writer's adapter and its width measuring use; the font
// objects are handed on to pdf-lib, which knows their full shape.
declare module "fontkit" {
  export interface FontkitSubset {
    includeGlyph(glyph: unknown): number;
    /** The encoded subset font file. */
    encode(): Uint8Array;
  }
  /** OpenType features switched on or off by their tags. */
  export type FontkitLayoutFeatures = Record<string, boolean>;
  export interface FontkitGlyphRun {
    readonly glyphs: readonly { readonly id: number; readonly advanceWidth: number }[];
    /** The script the text was shaped for: the one given, or the one found in the text. */
    readonly script: string;
  }
  export interface FontkitFont {
    readonly characterSet: number[];
    readonly unitsPerEm: number;
    createSubset(): FontkitSubset;
    layout(text: string, features?: FontkitLayoutFeatures, script?: string): FontkitGlyphRun;
  }
  export function create(buffer: Uint8Array, postscriptName?: string): FontkitFont;
}
