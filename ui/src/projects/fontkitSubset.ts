// The font engine handed to pdf-lib. pdf-lib reads a subset through the older streaming call
// `encodeStream()`, which fontkit 2 replaced with `encode()`; the adapter gives each subset that call back:
// a stream that emits the encoded bytes once, then ends (or reports the failure).

import { create, type FontkitFont } from "fontkit";
import type { PDFDocument } from "pdf-lib";

type PdfFontkit = Parameters<PDFDocument["registerFontkit"]>[0];
type Listener = (data: Uint8Array) => unknown;

interface EncodedStream {
  on(event: "data" | "end" | "error", listener: Listener): EncodedStream;
}

/** A stream of the one chunk `encode` gives, emitted after its listeners were attached. */
export function encoded_stream(encode: () => Uint8Array): EncodedStream {
  const listeners = new Map<string, Listener>();
  const stream: EncodedStream = {
    on(event, listener) {
      listeners.set(event, listener);
      return stream;
    },
  };
  queueMicrotask(() => {
    let bytes: Uint8Array;
    try {
      bytes = encode();
    } catch (error) {
      const onError = listeners.get("error");
      if (onError) onError(error as Uint8Array);
      return;
    }
    listeners.get("data")?.(bytes);
    listeners.get("end")?.(new Uint8Array(0));
  });
  return stream;
}

/**
 * fontkit 2 as pdf-lib expects a font engine: fonts whose subsets stream their encoded file. `opened` sees
 * each font the engine opens, so that text can be measured with the very font pdf-lib embeds.
 */
export function subset_fontkit(opened?: (font: FontkitFont) => void): PdfFontkit {
  return {
    create(buffer: Uint8Array, postscriptName?: string) {
      const font = create(buffer, postscriptName);
      opened?.(font);
      const createSubset = font.createSubset.bind(font);
      font.createSubset = () => {
        const subset = createSubset();
        return Object.assign(subset, { encodeStream: () => encoded_stream(() => subset.encode()) });
      };
      return font as unknown as ReturnType<PdfFontkit["create"]>;
    },
  };
}

export const subsetFontkit: PdfFontkit = subset_fontkit();

/**
 * The name of an embedded subset: six capital letters, "+" and the font's name, so that readers know the
 * font is not complete.
 */
export function subset_font_name(fontName: string, random: () => number = Math.random): string {
  let tag = "";
  for (let index = 0; index < 6; index += 1) tag += String.fromCharCode(65 + Math.floor(random() * 26) % 26);
  return `${tag}+${fontName}`;
}
