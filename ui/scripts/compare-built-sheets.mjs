#!/usr/bin/env node
// Compares two builds of the style sheet: node scripts/compare-built-sheets.mjs BEFORE.css AFTER.css
//
// Both sheets are read as flat rules (the @media or @supports around a rule is part of it, a
// @keyframes or @font-face block is one rule) and compared as sorted lists of rule texts, so a
// rearranged source that still builds the same rules passes. Where the order differs, every pair of
// style rules whose order flipped is checked for a meeting that the cascade would now decide the
// other way: a selector of each with the same specificity and a property of the same family (a
// shorthand and its longhands count as one family). Whether two selectors can match one element is
// not decided here, so every such pair is listed for a reader to judge.
//
// Exits 0 when the rule lists are equal and no flipped pair meets, 1 otherwise.
import { readFileSync } from "node:fs";

/** Splits a sheet into flat rules: { context, prelude, body }. */
export function flat_rules(css) {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  const rules = [];
  let at = 0;

  const skip_string = (i) => {
    const quote = text[i];
    for (i += 1; i < text.length && text[i] !== quote; i += 1) if (text[i] === "\\") i += 1;
    return i + 1;
  };
  // The index just past the block whose "{" is at i.
  const block_end = (i) => {
    let depth = 0;
    for (; i < text.length; i += 1) {
      const c = text[i];
      if (c === '"' || c === "'") i = skip_string(i) - 1;
      else if (c === "{") depth += 1;
      else if (c === "}" && --depth === 0) return i + 1;
    }
    throw new Error("unbalanced braces");
  };
  const squeeze = (s) => s.replace(/\s+/g, " ").trim();

  const read = (end, context) => {
    while (at < end) {
      let i = at;
      while (i < end && text[i] !== "{" && text[i] !== ";" && text[i] !== "}") {
        i = text[i] === '"' || text[i] === "'" ? skip_string(i) : i + 1;
      }
      const prelude = squeeze(text.slice(at, i));
      if (i >= end || text[i] === "}") {
        at = end;
        return;
      }
      if (text[i] === ";") {
        if (prelude) rules.push({ context, prelude, body: "" });
        at = i + 1;
        continue;
      }
      const close = block_end(i);
      if (/^@(media|supports|layer|container)\b/.test(prelude)) {
        at = i + 1;
        read(close - 1, context ? `${context} ${prelude}` : prelude);
      } else {
        rules.push({ context, prelude, body: squeeze(text.slice(i + 1, close - 1)) });
      }
      at = close;
    }
  };
  read(text.length, "");
  return rules;
}

const rule_text = ({ context, prelude, body }) => `${context ? `${context} ` : ""}${prelude}{${body}}`;

/** Splits at commas outside parentheses and brackets. */
function top_level_split(list) {
  const parts = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < list.length; i += 1) {
    const c = list[i];
    if (c === "(" || c === "[") depth += 1;
    else if (c === ")" || c === "]") depth -= 1;
    else if (c === "," && depth === 0) {
      parts.push(list.slice(start, i).trim());
      start = i + 1;
    }
  }
  parts.push(list.slice(start).trim());
  return parts.filter(Boolean);
}

const LEGACY_ELEMENTS = new Set(["before", "after", "first-line", "first-letter"]);

/** The specificity of one complex selector as [ids, classes, types]. */
export function specificity(selector) {
  const total = [0, 0, 0];
  const add = (s) => s.forEach((value, k) => (total[k] += value));
  const ident = (i) => {
    let j = i;
    while (j < selector.length && /[\w-]|\\/.test(selector[j])) j += selector[j] === "\\" ? 2 : 1;
    return j;
  };
  for (let i = 0; i < selector.length; ) {
    const c = selector[i];
    if (c === "#") {
      total[0] += 1;
      i = ident(i + 1);
    } else if (c === ".") {
      total[1] += 1;
      i = ident(i + 1);
    } else if (c === "[") {
      total[1] += 1;
      while (i < selector.length && selector[i] !== "]") i = selector[i] === '"' || selector[i] === "'" ? selector.indexOf(selector[i], i + 1) + 1 : i + 1;
      i += 1;
    } else if (c === ":") {
      const element = selector[i + 1] === ":";
      const start = i + (element ? 2 : 1);
      const end = ident(start);
      const name = selector.slice(start, end).toLowerCase();
      i = end;
      let args = "";
      if (selector[i] === "(") {
        let depth = 0;
        const open = i;
        for (; i < selector.length; i += 1) {
          if (selector[i] === "(") depth += 1;
          else if (selector[i] === ")" && --depth === 0) break;
        }
        args = selector.slice(open + 1, i);
        i += 1;
      }
      if (element || LEGACY_ELEMENTS.has(name)) total[2] += 1;
      else if (name === "where") continue;
      else if (name === "is" || name === "not" || name === "has" || name === "matches") {
        const inner = top_level_split(args).map(specificity);
        add(inner.reduce((best, s) => (compare_specificity(s, best) > 0 ? s : best), [0, 0, 0]));
      } else total[1] += 1;
    } else if (/[a-zA-Z_]/.test(c)) {
      total[2] += 1;
      i = ident(i);
    } else {
      i += 1;
    }
  }
  return total;
}

function compare_specificity(a, b) {
  for (let k = 0; k < 3; k += 1) if (a[k] !== b[k]) return a[k] - b[k];
  return 0;
}

/** A property's family: a shorthand and the longhands it sets share one. */
export function property_family(property) {
  const name = property.trim().toLowerCase().replace(/^-(webkit|moz|ms|o)-/, "");
  if (name.startsWith("--")) return name;
  if (name === "all") return "*";
  if (["top", "right", "bottom", "left"].includes(name) || name.startsWith("inset")) return "inset";
  if (name === "line-height") return "font";
  if (name === "gap" || name === "row-gap" || name === "column-gap") return "gap";
  if (/^(place|align|justify)-/.test(name)) return "align";
  return name.split("-")[0];
}

function families(body) {
  const found = new Set();
  for (const declaration of body.split(";")) {
    const colon = declaration.indexOf(":");
    if (colon > 0) found.add(property_family(declaration.slice(0, colon)));
  }
  return found;
}

function meets(a, b) {
  if (a.prelude.startsWith("@") || b.prelude.startsWith("@")) return false;
  const fa = families(a.body);
  const fb = families(b.body);
  if (![...fa].some((family) => fb.has(family) || family === "*") && !fb.has("*")) return false;
  const sa = top_level_split(a.prelude).map(specificity);
  const sb = top_level_split(b.prelude).map(specificity);
  return sa.some((x) => sb.some((y) => compare_specificity(x, y) === 0));
}

/** Numbers every rule by its text and its occurrence of that text, so equal rules stay apart. */
function keyed(rules) {
  const seen = new Map();
  return rules.map((rule) => {
    const text = rule_text(rule);
    const n = (seen.get(text) ?? 0) + 1;
    seen.set(text, n);
    return { rule, key: `${n}\u0000${text}` };
  });
}

export function compare_sheets(beforeCss, afterCss) {
  const before = keyed(flat_rules(beforeCss));
  const after = keyed(flat_rules(afterCss));
  const sortedBefore = before.map(({ key }) => key).sort();
  const sortedAfter = after.map(({ key }) => key).sort();
  const afterKeys = new Set(sortedAfter);
  const beforeKeys = new Set(sortedBefore);
  const onlyBefore = sortedBefore.filter((key) => !afterKeys.has(key)).map((key) => key.split("\u0000")[1]);
  const onlyAfter = sortedAfter.filter((key) => !beforeKeys.has(key)).map((key) => key.split("\u0000")[1]);

  const position = new Map(after.map(({ key }, index) => [key, index]));
  const flipped = [];
  let flippedCount = 0;
  const common = before.filter(({ key }) => position.has(key));
  for (let i = 0; i < common.length; i += 1) {
    for (let j = i + 1; j < common.length; j += 1) {
      if (position.get(common[i].key) > position.get(common[j].key)) {
        flippedCount += 1;
        if (meets(common[i].rule, common[j].rule)) flipped.push([rule_text(common[i].rule), rule_text(common[j].rule)]);
      }
    }
  }
  return {
    before: before.length,
    after: after.length,
    sameOrder: onlyBefore.length === 0 && onlyAfter.length === 0 && flippedCount === 0,
    onlyBefore,
    onlyAfter,
    flippedCount,
    meeting: flipped,
  };
}

if (process.argv[1] && import.meta.url === new URL(`file://${process.argv[1]}`).href) {
  const [beforePath, afterPath] = process.argv.slice(2);
  if (!beforePath || !afterPath) {
    console.error("usage: compare-built-sheets.mjs BEFORE.css AFTER.css");
    process.exit(2);
  }
  const result = compare_sheets(readFileSync(beforePath, "utf8"), readFileSync(afterPath, "utf8"));
  console.log(`rules: ${result.before} before, ${result.after} after`);
  console.log(`only before: ${result.onlyBefore.length}, only after: ${result.onlyAfter.length}`);
  for (const text of result.onlyBefore) console.log(`  - ${text}`);
  for (const text of result.onlyAfter) console.log(`  + ${text}`);
  console.log(`order: ${result.sameOrder ? "the same" : `${result.flippedCount} pairs flipped`}`);
  console.log(`flipped pairs of equal specificity sharing a property family: ${result.meeting.length}`);
  for (const [a, b] of result.meeting) console.log(`  ${a}\n    now after ${b}`);
  process.exit(result.onlyBefore.length || result.onlyAfter.length || result.meeting.length ? 1 : 0);
}
