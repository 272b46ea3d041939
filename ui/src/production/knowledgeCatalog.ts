// The published knowledge catalog and its consistency rules.
import type { LocalizedText } from "../i18n/feature";
import { PRODUCTION_PROJECT_INTENTS, PRODUCTION_STAGES, PRODUCTION_WORKFLOW_AREAS } from "../types/records";
import { PRODUCTION_KNOWLEDGE_ENTRIES, type ProductionKnowledgeEntry } from "./knowledgeEntries";

export type { ProductionKnowledgeEntry };

export interface ProductionKnowledgeCatalogRecord {
  catalogVersion: number;
  status: "draft" | "published";
  entries: readonly ProductionKnowledgeEntry[];
}

export const ProductionKnowledgeCatalog: ProductionKnowledgeCatalogRecord = {
  catalogVersion: 1,
  status: "published",
  entries: PRODUCTION_KNOWLEDGE_ENTRIES,
};

export interface KnowledgeCatalogIssue {
  code: "version" | "unknown" | "empty" | "duplicate" | "range";
  path: string;
  message: string;
}

const KEBAB_CASE = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;

const is_blank_text = (value: unknown) => typeof value !== "string" || value.trim() === "";
const localized_is_blank = (text: unknown) => {
  const value = text as Partial<LocalizedText> | null | undefined;
  return typeof value !== "object" || value === null || is_blank_text(value.ru) || is_blank_text(value.en);
};
const is_sequence = (value: unknown): value is number =>
  typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 10000;

/** Every fault of a catalog, in a fixed order; empty for the built-in catalog. */
export function validate_knowledge_catalog(catalog: unknown): KnowledgeCatalogIssue[] {
  const issues: KnowledgeCatalogIssue[] = [];
  const add = (code: KnowledgeCatalogIssue["code"], path: string, message: string) => issues.push({ code, path, message });
  const record = (typeof catalog === "object" && catalog !== null ? catalog : {}) as Record<string, unknown>;
  const version = record.catalogVersion;
  if (typeof version !== "number" || !Number.isInteger(version) || version < 1) {
    add("version", "catalogVersion", "Catalog version must be a positive integer.");
  }
  if (record.status !== "draft" && record.status !== "published") {
    add("unknown", "status", `Unknown catalog status: ${String(record.status)}.`);
  }
  const entries = (Array.isArray(record.entries) ? record.entries : []) as Record<string, unknown>[];
  if (record.status === "published" && entries.length === 0) {
    add("empty", "entries", "Published production knowledge catalog must not be empty.");
  }
  const ids = new Set<string>();
  const sequences = new Set<string>();
  entries.forEach((entry, k) => {
    const id = String(entry?.id);
    if (ids.has(id)) add("duplicate", `entries[${k}]`, `Duplicate value: ${id}.`);
    ids.add(id);
    const sequence = String(entry?.sequence);
    if (sequences.has(sequence)) add("duplicate", `entries.sequence[${k}]`, `Duplicate value: ${sequence}.`);
    sequences.add(sequence);
  });
  entries.forEach((entry, i) => {
    const path = `entries[${i}]`;
    const value = (typeof entry === "object" && entry !== null ? entry : {}) as Record<string, unknown>;
    if (typeof value.id !== "string" || !KEBAB_CASE.test(value.id)) {
      add("unknown", `${path}.id`, "Identifier must use lowercase kebab-case.");
    }
    if (!(PRODUCTION_WORKFLOW_AREAS as readonly unknown[]).includes(value.workflowArea)) {
      add("unknown", `${path}.workflowArea`, `Unknown value: ${String(value.workflowArea)}.`);
    }
    if (!(PRODUCTION_STAGES as readonly unknown[]).includes(value.stage)) {
      add("unknown", `${path}.stage`, `Unknown value: ${String(value.stage)}.`);
    }
    if (!is_sequence(value.sequence)) {
      add("range", `${path}.sequence`, "Sequence must be an integer from 1 to 10000.");
    } else if (i > 0) {
      const previous = (entries[i - 1] as Record<string, unknown> | null)?.sequence;
      if (typeof previous === "number" && !(value.sequence > previous)) {
        add("range", `${path}.sequence`, "Published knowledge entries must be ordered by sequence.");
      }
    }
    const intents = Array.isArray(value.appliesToIntents) ? (value.appliesToIntents as unknown[]) : [];
    if (intents.length === 0) add("empty", `${path}.appliesToIntents`, "Select at least one value.");
    const seenIntents = new Set<unknown>();
    intents.forEach((intent, j) => {
      const intentPath = `${path}.appliesToIntents[${j}]`;
      if (seenIntents.has(intent)) add("duplicate", intentPath, `Duplicate value: ${String(intent)}.`);
      seenIntents.add(intent);
      if (!(PRODUCTION_PROJECT_INTENTS as readonly unknown[]).includes(intent)) {
        add("unknown", intentPath, `Unknown value: ${String(intent)}.`);
      }
    });
    for (const key of ["title", "outcome", "completion"] as const) {
      if (localized_is_blank(value[key])) add("empty", `${path}.${key}`, "Value must not be empty.");
    }
    const guidance = Array.isArray(value.guidance) ? (value.guidance as unknown[]) : [];
    if (guidance.length === 0) add("empty", `${path}.guidance`, "Localized content must not be empty.");
    guidance.forEach((item, j) => {
      if (localized_is_blank(item)) add("empty", `${path}.guidance[${j}]`, "Value must not be empty.");
    });
  });
  return issues;
}

const ENTRY_BY_ID = new Map(ProductionKnowledgeCatalog.entries.map((entry) => [entry.id, entry]));

export function find_knowledge_entry(id: string): ProductionKnowledgeEntry | undefined {
  return ENTRY_BY_ID.get(id);
}
