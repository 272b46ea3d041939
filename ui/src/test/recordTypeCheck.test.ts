// @vitest-environment node
// The record-type check on a small file of its own, with one fault of each kind it must find.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { record_type_faults, type KeyTables, type KeyType } from "./recordTypeCheck";

const folder = mkdtempSync(path.join(tmpdir(), "sonvira-record-types-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

function faults_of(source: string, tables: KeyTables, backendOnly: string[] = []): string[] {
  const file = path.join(folder, `records-${Math.random().toString(36).slice(2)}.ts`);
  writeFileSync(file, source);
  return record_type_faults(tables, file, new Set(backendOnly));
}

const mode: KeyType = { kind: "string", enum: "Mode", values: ["major", "minor"] };
const tables: KeyTables = {
  records: {
    Key: [
      { key: "tonic", type: { kind: "string" } },
      { key: "mode", type: mode },
      { key: "confidence", type: { kind: "number" } },
    ],
    Estimate: [
      { key: "key", type: { kind: "nullable", of: { kind: "record", name: "Key" } } },
      { key: "alternatives", type: { kind: "list", of: { kind: "record", name: "Key" } } },
      { key: "seen", type: { kind: "any" } },
      { key: "texts", type: { kind: "map" } },
      { key: "sure", type: { kind: "boolean" } },
    ],
    Slots: [{ key: "a", type: { kind: "record", name: "Key" } }],
    Player: [{ key: "slots", type: { kind: "record", name: "Slots" } }],
  },
};

const good = `
export type Mode = "major" | "minor";
export interface Key { tonic: string; mode: Mode; confidence: number }
interface Base { key: Key | null; alternatives: readonly Key[]; seen: unknown }
export interface Estimate extends Omit<Base, "seen"> { seen: number | string | null; texts: Record<string, string>; sure?: boolean }
export interface Player { slots: { a: Key } }
`;

describe("the record-type check", () => {
  it("passes types that match, through aliases, extends, Omit, optional and inline types", () => {
    expect(faults_of(good, tables)).toEqual([]);
  });

  it.each([
    ["a missing key", good.replace("confidence: number }", "}"), ["Key: key `confidence` of the backend's Key is missing"]],
    ["an extra key", good.replace("confidence: number }", "confidence: number; weight: number }"), ["Key: key `weight` is in no key table of Key"]],
    [
      "a retyped key",
      good.replace("confidence: number }", "confidence: string }"),
      ["Key.confidence: the backend writes number, the type is string"],
    ],
    [
      "a null the backend never writes",
      good.replace("tonic: string;", "tonic: string | null;"),
      ["Key.tonic: the backend writes string, never null, the type is string | null"],
    ],
    [
      "a null the type forgot",
      good.replace("key: Key | null;", "key: Key;"),
      ["Estimate.key: the backend writes Key | null, the type has no null"],
    ],
    [
      "a list read as one value",
      good.replace("alternatives: readonly Key[];", "alternatives: Key;"),
      ["Estimate.alternatives: the backend writes Key[], the type is Key"],
    ],
    [
      "an enumeration with a value the backend does not have",
      good.replace('"major" | "minor"', '"major" | "minor" | "dorian"'),
      [
        'Key.mode: Mode lacks [], has no ["dorian"]',
        'Mode: the backend\'s values are ["major","minor"], the type is Mode',
      ],
    ],
    [
      "a key renamed inside an inline type",
      good.replace("slots: { a: Key }", "slots: { b: Key }"),
      ["Player.slots: key `a` of the backend's Slots is missing", "Player.slots: key `b` is in no key table of Slots"],
    ],
    ["a map of numbers", good.replace("Record<string, string>", "Record<string, number>"), ["Estimate.texts: the backend writes map, the type is Record<string, number>"]],
  ])("finds %s", (_what, source, expected) => {
    expect(faults_of(source, tables)).toEqual(expected);
  });

  it("names a backend record that no type stands for, unless it is the backend's own", () => {
    const withStore: KeyTables = { records: { ...tables.records, Store: [{ key: "v", type: { kind: "number" } }] } };
    expect(faults_of(good, withStore)).toEqual([expect.stringMatching(/^Store: the backend's record has no type in records-/)]);
    expect(faults_of(good, withStore, ["Store"])).toEqual([]);
  });
});
