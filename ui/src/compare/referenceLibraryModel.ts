// The reference library's text rules: tags from a comma list, accent- and case-blind search, default titles
// and job ids.

import type { ReferenceEntry } from "../types/records";

export const MAX_REFERENCE_TAGS = 20;

/** The tags of a comma list: trimmed, blanks skipped, later spellings of a kept tag dropped, at most 20. */
export function parse_reference_tags(text: string): string[] {
  const kept: string[] = [];
  const keys = new Set<string>();
  for (const part of text.split(",")) {
    const tag = part.trim();
    const key = tag.toLocaleLowerCase();
    if (tag === "" || keys.has(key)) continue;
    keys.add(key);
    kept.push(tag);
    if (kept.length === MAX_REFERENCE_TAGS) break;
  }
  return kept;
}

/** Compatibility-decomposed, without combining accents, lower case, single blanks, trimmed. */
export function normalize_search_text(text: string): string {
  return text
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLocaleLowerCase()
    .replace(/\s+/g, " ")
    .trim();
}

/** The entries whose title, artist, file name and tags hold every word of the query, in library order. */
export function filter_references(references: readonly ReferenceEntry[], query: string): ReferenceEntry[] {
  const words = normalize_search_text(query).split(" ").filter((word) => word !== "");
  if (words.length === 0) return [...references];
  return references.filter((entry) => {
    const text = normalize_search_text([entry.title, entry.artist, entry.fileName, ...entry.tags].join(" "));
    return words.every((word) => text.includes(word));
  });
}

/** The name up to its last "."; a name with no "." or only a leading one stays whole. */
export function strip_extension(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

/** "reference-{ms}-{hex digits of a random fraction}". */
export function reference_job_id(nowMs: number = Date.now(), random: number = Math.random()): string {
  const hex = random.toString(16);
  const point = hex.indexOf(".");
  return `reference-${nowMs}-${point >= 0 ? hex.slice(point + 1) : "0"}`;
}
