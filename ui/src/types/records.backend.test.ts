// @vitest-environment node
// The record types of records.ts against the backend's key tables: the built sonvira-record-keys prints
// every table (keys in order, with the JSON each key holds), so a key missing on either side, or holding
// another kind of value, fails here.
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { backend_key_tables } from "../test/backend";
import { record_type_faults } from "../test/recordTypeCheck";

// The store file's whole content: read and written by the backend alone, never answered to the interface.
const BACKEND_ONLY = new Set(["AppStorageData"]);

/** The names of the records whose key tables the codec's headers define. */
function table_names_in_headers(): string[] {
  const folder = fileURLToPath(new URL("../../../src/codec/records/", import.meta.url));
  const names: string[] = [];
  for (const file of readdirSync(folder).filter((name) => name.endsWith(".h"))) {
    for (const match of readFileSync(path.join(folder, file), "utf8").matchAll(/json_table\(RecordTag<(\w+)>\)/g)) {
      names.push(match[1]);
    }
  }
  return names.sort();
}

const recordsFile = fileURLToPath(new URL("./records.ts", import.meta.url));

describe("the interface's record types", () => {
  const tables = backend_key_tables();

  it("are checked against every key table the codec defines", () => {
    expect(Object.keys(tables.records).sort()).toEqual(table_names_in_headers());
  });

  it("hold exactly the keys of the backend's tables, each with the kind of value it writes", () => {
    expect(record_type_faults(tables, recordsFile, BACKEND_ONLY)).toEqual([]);
  });
});
