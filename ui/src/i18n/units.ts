// Unit texts keep their case wherever a label is drawn in capitals: "dBTP" upper-cased reads "DBTP",
// "ms" reads "MS", which are other units or none. A label is cut into runs so the unit runs can be drawn
// as written.

export interface TextRun {
  text: string;
  unit: boolean;
}

const UNIT = /(?<![\p{L}\p{N}])(LUFS|dBTP|dBFS|dB|LU|kHz|Hz|ms|мс)(?![\p{L}\p{N}])/gu;

/** The runs of `text`, in order, each unit text a run of its own; joined, they give `text` back. */
export function unit_runs(text: string): TextRun[] {
  const runs: TextRun[] = [];
  let last = 0;
  for (const match of text.matchAll(UNIT)) {
    const start = match.index ?? 0;
    if (start > last) runs.push({ text: text.slice(last, start), unit: false });
    runs.push({ text: match[0], unit: true });
    last = start + match[0].length;
  }
  if (last < text.length) runs.push({ text: text.slice(last), unit: false });
  return runs;
}
