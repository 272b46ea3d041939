// @vitest-environment node
// A JSON backup judged against any target of the delivery catalog comes back: the interface's report check
// and the backend's import check read their target ids from the same catalog file, so a target added there
// is importable on both sides with no list to extend.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import catalog from "../../catalog/delivery_targets.json";
import { start_backend, type TestBackend } from "../../test/backend";
import type { AnalysisHistoryEntry } from "../../types/records";
import { serialize_json_report } from "./reportJson";
import { savedEntry } from "./reportFixture";
import { imported_report_entry, validate_imported_report } from "./reportValidation";

const targetIds = catalog.groups.flatMap((group) => group.targets.map((target) => target.id));

let backend: TestBackend;

beforeAll(() => {
  backend = start_backend();
});

afterAll(async () => {
  await backend?.close();
});

describe("a backup judged against a target of the catalog", () => {
  it("passes the interface's report check and is imported by the backend, target by target", async () => {
    expect(targetIds.length).toBeGreaterThan(0);
    for (const targetId of targetIds) {
      const text = serialize_json_report(savedEntry({ targetId }), { includeLocalPath: true });
      const entry = imported_report_entry(validate_imported_report(text));
      const history = await backend.invoke<AnalysisHistoryEntry[]>("import_analysis_history_entry", { entry });
      expect(history[0].targetId, targetId).toBe(targetId);
    }
    const history = await backend.invoke<AnalysisHistoryEntry[]>("load_analysis_history");
    expect(history.map((entry) => entry.targetId).reverse()).toEqual(targetIds);
  });

  it("is refused on both sides when its target is in no group of the catalog", async () => {
    const text = serialize_json_report(savedEntry({ targetId: "not-in-the-catalog" }), { includeLocalPath: true });
    expect(() => validate_imported_report(text)).toThrow("The JSON report entry metadata is invalid.");
    const entry = { ...savedEntry(), targetId: "not-in-the-catalog" };
    await expect(backend.invoke("import_analysis_history_entry", { entry })).rejects.toThrow(
      "Imported analysis history entry is invalid.",
    );
  });
});
