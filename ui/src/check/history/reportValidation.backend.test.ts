// @vitest-environment node
// The check of an imported backup takes every value the backend writes for the closed sets it checks: an
// analysis holding any marker kind, key or loop status the backend can answer, and a file of any format it
// reads, comes back in. A kind added to the backend and not to the check fails here.
import { describe, expect, it } from "vitest";
import { backend_enum_values, backend_key_tables } from "../../test/backend";
import { build_json_report } from "./reportJson";
import { savedEntry } from "./reportFixture";
import { validate_imported_report } from "./reportValidation";

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- the cases edit parsed reports at any depth
type Json = Record<string, any>;

interface Place {
  enumeration: string;
  put: (entry: Json, value: string) => void;
  refusal: string;
}

const places: Place[] = [
  {
    enumeration: "IssueMarkerKind",
    put: (entry, value) => (entry.analysis.issueMarkers[0].kind = value),
    refusal: "The JSON report issue marker is invalid.",
  },
  {
    enumeration: "IssueMarkerSeverity",
    put: (entry, value) => (entry.analysis.issueMarkers[0].severity = value),
    refusal: "The JSON report issue marker is invalid.",
  },
  {
    enumeration: "KeyTonic",
    put: (entry, value) => {
      entry.analysis.musicalAnalysis.key.tonic = value;
      entry.analysis.musicalAnalysis.key.alternative.tonic = value;
    },
    refusal: "The JSON report key estimate is invalid.",
  },
  {
    enumeration: "MusicalMode",
    put: (entry, value) => (entry.analysis.musicalAnalysis.key.alternative.mode = value),
    refusal: "The JSON report key estimate is invalid.",
  },
  {
    enumeration: "LoopInspectionStatus",
    put: (entry, value) => (entry.analysis.musicalAnalysis.loopInspector.status = value),
    refusal: "The JSON report loop inspection is invalid.",
  },
  {
    enumeration: "AudioFormat",
    put: (entry, value) => {
      entry.format = value;
      entry.fileInfo.format = value;
    },
    refusal: "The JSON report entry metadata is invalid.",
  },
];

function report_with(place: Place, value: string): string {
  const report = JSON.parse(JSON.stringify(build_json_report(savedEntry(), { includeLocalPath: true }))) as Json;
  place.put(report.entry, value);
  return JSON.stringify(report);
}

describe("the imported report's check against the backend's enumerations", () => {
  const tables = backend_key_tables();

  it.each(places.map((place) => [place.enumeration, place] as const))("takes every %s the backend writes", (_name, place) => {
    const values = backend_enum_values(tables, place.enumeration);
    expect(values.length).toBeGreaterThan(1);
    for (const value of values) {
      expect(() => validate_imported_report(report_with(place, value)), value).not.toThrow();
    }
    expect(() => validate_imported_report(report_with(place, `${values[0]}-unknown`))).toThrow(place.refusal);
  });
});
