// The part of the fontkit 2 font engine that the PDF writer's adapter uses; the font objects are handed
// on to pdf-lib, which knows their full shape.
declare module "fontkit" {
  export interface FontkitSubset {
    includeGlyph(glyph: unknown): number;
    /** The encoded subset font file. */
    encode(): Uint8Array;
  }
  export interface FontkitFont {
    readonly characterSet: number[];
    createSubset(): FontkitSubset;
  }
  export function create(buffer: Uint8Array, postscriptName?: string): FontkitFont;
}
