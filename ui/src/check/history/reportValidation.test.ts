import { describe, expect, it } from "vitest";
import { build_json_report, serialize_json_report } from "./reportJson";
import { cleanEntry, savedEntry } from "./reportFixture";
import {
  AnalysisJsonReportValidationError,
  imported_report_entry,
  report_placeholder_path,
  validate_imported_report,
} from "./reportValidation";

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- the tests edit parsed reports at any depth
type Json = Record<string, any>;

// A complete backup (markers, tempo, key, energy and transient profiles, rules, export check) as plain JSON.
function backup(includeLocalPath = true): Json {
  return JSON.parse(JSON.stringify(build_json_report(savedEntry(), { includeLocalPath, exportedAtMs: 1_765_000_100_000 })));
}

function failure(text: string): AnalysisJsonReportValidationError {
  try {
    validate_imported_report(text);
  } catch (error) {
    expect(error).toBeInstanceOf(AnalysisJsonReportValidationError);
    return error as AnalysisJsonReportValidationError;
  }
  throw new Error("the backup was accepted");
}

const edited = (change: (report: Json) => void, includeLocalPath = true) => {
  const report = backup(includeLocalPath);
  change(report);
  return JSON.stringify(report);
};

describe("validate_imported_report", () => {
  it("accepts a complete backup, with and without the path, and answers it unchanged", () => {
    for (const included of [true, false]) {
      const text = JSON.stringify(backup(included));
      expect(validate_imported_report(text)).toEqual(JSON.parse(text));
    }
  });

  const bpmPath = (r: Json) => r.entry.analysis.musicalAnalysis;
  const longText = (n: number) => "x".repeat(n);

  // [step, the broken backup, message]; one compact case per check, in the order they run.
  const steps: [number, string, string][] = [
    [1, "  \n ", "The JSON report is empty or too large."],
    [1, " ".repeat(2_097_153), "The JSON report is empty or too large."],
    [2, '{"reportType": "sonvira.analysis-report",', "The JSON report is not valid JSON."],
    [3, "[]", "The JSON report root must be an object."],
    [3, "null", "The JSON report root must be an object."],
    [4, edited((r) => (r.reportSchemaVersion = "1")), "The JSON report schema version is not supported."],
    [5, edited((r) => (r.reportType = "sonvira.project-report")), "The JSON report type is invalid."],
    [6, edited((r) => (r.exportedAtMs = 1.5)), "The JSON report metadata is invalid."],
    [6, edited((r) => delete r.privacy), "The JSON report metadata is invalid."],
    [7, edited((r) => (r.privacy.localPathIncluded = "yes")), "The JSON report privacy metadata is invalid."],
    [8, edited((r) => (r.entry = [])), "The JSON report entry is missing."],
    [9, edited((r) => (r.entry.targetId = "radio")), "The JSON report entry metadata is invalid."],
    [9, edited((r) => (r.entry.score = 10.5)), "The JSON report entry metadata is invalid."],
    [9, edited((r) => (r.entry.id = "   ")), "The JSON report entry metadata is invalid."],
    [9, edited((r) => (r.entry.appVersion = longText(129))), "The JSON report entry metadata is invalid."],
    [10, edited((r) => (r.entry.path = "/music/clipping.wav"), false), "The JSON report local path does not match its privacy setting."],
    [10, edited((r) => (r.entry.path = null)), "The JSON report local path does not match its privacy setting."],
    [11, edited((r) => (r.entry.analysis = null)), "The JSON report analysis is missing."],
    [12, edited((r) => (r.entry.analysis.sampleRate = 0)), "The JSON report analysis values are invalid."],
    [12, edited((r) => delete r.entry.analysis.integratedLufs), "The JSON report analysis values are invalid."],
    [13, edited((r) => (r.entry.analysis.overview = Array(181).fill(r.entry.analysis.overview[0]))), "The JSON report audio overview is invalid."],
    [14, edited((r) => (r.entry.analysis.overview[3].endSeconds = r.entry.analysis.durationSeconds + 0.02)), "The JSON report audio overview point is invalid."],
    [15, edited((r) => (r.entry.analysis.issueMarkers = {})), "The JSON report issue markers are invalid."],
    [16, edited((r) => (r.entry.analysis.issueMarkers[0].kind = "hiss")), "The JSON report issue marker is invalid."],
    [17, edited((r) => (bpmPath(r).analyzedSeconds = r.entry.analysis.durationSeconds + 0.5)), "The JSON report musical analysis is invalid."],
    [17, edited((r) => (bpmPath(r).loopInspector = null)), "The JSON report musical analysis is invalid."],
    [18, edited((r) => (bpmPath(r).bpm.alternatives = [80, 160, 240])), "The JSON report BPM estimate is invalid."],
    [18, edited((r) => delete bpmPath(r).bpm), "The JSON report BPM estimate is invalid."],
    [19, edited((r) => (bpmPath(r).key = { ...bpmPath(r).key, tonic: "h" })), "The JSON report key estimate is invalid."],
    [20, edited((r) => (bpmPath(r).loopInspector.boundaryThreshold = 0)), "The JSON report loop inspection is invalid."],
    [21, edited((r) => (bpmPath(r).energyProfile.peakSegmentIndex = bpmPath(r).energyProfile.segments.length)), "The JSON report energy profile is invalid."],
    [22, edited((r) => (bpmPath(r).energyProfile.segments[0].rmsDbfs = 0.5)), "The JSON report energy profile segment is invalid."],
    [23, edited((r) => (bpmPath(r).transientProfile.segments = [])), "The JSON report transient profile is invalid."],
    [24, edited((r) => (bpmPath(r).transientProfile.segments[1].relativeDensity = 1.5)), "The JSON report transient profile segment is invalid."],
    [25, edited((r) => (bpmPath(r).transientProfile.totalEvents += 1)), "The JSON report transient profile total is invalid."],
    [26, edited((r) => delete r.entry.fileInfo), "The JSON report file metadata is invalid."],
    [27, edited((r) => (r.entry.fileInfo.path = "/music/clipping.wav"), false), "The JSON report local path does not match its privacy setting."],
    [28, edited((r) => (r.entry.fileInfo.path = "/music/other.wav")), "The JSON report paths do not match."],
    [29, edited((r) => (r.entry.fileInfo.codec = longText(257))), "The JSON report file metadata values are invalid."],
    [29, edited((r) => (r.entry.fileInfo.format = "flac")), "The JSON report file metadata values are invalid."],
    [30, edited((r) => (r.entry.triggeredRules = Array(101).fill(r.entry.triggeredRules[0]))), "The JSON report rules are invalid."],
    [31, edited((r) => (r.entry.triggeredRules[0].messageKey = "assessment.nothing")), "The JSON report contains an invalid assessment rule."],
    [31, edited((r) => (r.entry.triggeredRules[0].actualValue = longText(4097))), "The JSON report contains an invalid assessment rule."],
    [32, edited((r) => delete r.entry.primaryRecommendationKey), "The JSON report recommendation key is invalid."],
    [32, edited((r) => (r.entry.primaryRecommendationKey = "analyzer.title")), "The JSON report recommendation key is invalid."],
    [33, edited((r) => (r.entry.exportCheck.warningCount = -1)), "The JSON report Export Checker result is invalid."],
    [33, edited((r) => delete r.entry.exportCheck), "The JSON report Export Checker result is invalid."],
    [34, edited((r) => (r.entry.exportCheck.findings[0].replacements = { value: longText(4097) })), "The JSON report contains an invalid Export Checker finding."],
    [34, edited((r) => (r.entry.exportCheck.findings[0].messageKey = "exportChecker.nothing")), "The JSON report contains an invalid Export Checker finding."],
  ];

  it.each(steps)("step %i refuses with its message: %#", (_step, text, message) => {
    const error = failure(text);
    expect(error.message).toBe(message);
    expect(error.name).toBe("AnalysisJsonReportValidationError");
    expect(error.code).toBe(message.includes("schema version") ? "unsupportedVersion" : "invalid");
  });

  it("uses thirty-three distinct messages across its steps", () => {
    const valid = JSON.stringify(backup());
    expect(() => validate_imported_report(valid)).not.toThrow();
    expect(new Set(steps.map(([, , message]) => message)).size).toBe(33);
    expect(new Set(steps.map(([step]) => step)).size).toBe(34);
  });

  it("reports an unsupported version before any other fault, and a missing version too", () => {
    for (const change of [(r: Json) => (r.reportSchemaVersion = 2), (r: Json) => delete r.reportSchemaVersion]) {
      const error = failure(
        edited((r) => {
          change(r);
          r.reportType = "something-else";
          r.entry = null;
        }),
      );
      expect(error.code).toBe("unsupportedVersion");
    }
  });

  it("reads the earlier kind as the current one", () => {
    const report = validate_imported_report(edited((r) => (r.reportType = "ashgrovedesk.analysis-report")));
    expect(report.reportType).toBe("sonvira.analysis-report");
  });

  it("lets the optional parts be missing but not the keys that must be present", () => {
    const relaxed = edited((r) => {
      delete r.entry.analysis.overview;
      delete r.entry.analysis.issueMarkers;
      delete r.entry.analysis.musicalAnalysis.energyProfile;
      r.entry.analysis.musicalAnalysis.transientProfile = null;
      r.entry.analysis.musicalAnalysis.bpm = null;
      r.entry.analysis.musicalAnalysis.key = null;
      r.entry.fileInfo = null;
      r.entry.primaryRecommendationKey = null;
      r.entry.exportCheck = null;
    });
    expect(() => validate_imported_report(relaxed)).not.toThrow();
    expect(() => validate_imported_report(edited((r) => delete r.entry.analysis.musicalAnalysis))).not.toThrow();
    expect(failure(edited((r) => delete r.entry.analysis.musicalAnalysis.key)).message).toBe("The JSON report key estimate is invalid.");
  });

  it("counts lengths in UTF-16 code units", () => {
    // 256 emoji are 512 code units, the limit of an id; one more unit is too long.
    expect(() => validate_imported_report(edited((r) => (r.entry.id = "😀".repeat(256))))).not.toThrow();
    expect(failure(edited((r) => (r.entry.id = "😀".repeat(256) + "a"))).message).toBe("The JSON report entry metadata is invalid.");
  });

  it("accepts a legacy entry without rules", () => {
    const legacy = JSON.stringify(build_json_report(cleanEntry({ scoringVersion: "legacy-1", triggeredRules: [], fileInfo: null, exportCheck: null })));
    expect(validate_imported_report(legacy).entry.triggeredRules).toEqual([]);
  });
});

describe("export and import round trip", () => {
  it("writes two-space JSON with one line break and the path only when asked", () => {
    const entry = savedEntry();
    const text = serialize_json_report(entry, { exportedAtMs: 5 });
    expect(text.endsWith("}\n")).toBe(true);
    expect(text.endsWith("\n\n")).toBe(false);
    expect(text.split("\n")[1]).toBe('  "reportType": "sonvira.analysis-report",');
    const report = JSON.parse(text);
    expect(Object.keys(report)).toEqual(["reportType", "reportSchemaVersion", "exportedAtMs", "privacy", "entry"]);
    expect(Object.keys(report.entry)).toEqual(Object.keys(entry));
    expect(report.entry.path).toBeNull();
    expect(report.entry.fileInfo.path).toBeNull();
    expect(report.privacy.localPathIncluded).toBe(false);
    expect(JSON.stringify(report)).not.toContain("/music/clipping.wav");
  });

  it("comes back as the same entry with its path, or with the placeholder path", () => {
    const entry = savedEntry();
    const withPath = imported_report_entry(validate_imported_report(serialize_json_report(entry, { includeLocalPath: true })));
    expect(withPath).toEqual(entry);

    const withoutPath = imported_report_entry(validate_imported_report(serialize_json_report(entry)));
    expect(withoutPath.path).toBe("sonvira-report://clipping.wav");
    expect(withoutPath.fileInfo?.path).toBe("sonvira-report://clipping.wav");
    expect({ ...withoutPath, path: entry.path, fileInfo: entry.fileInfo }).toEqual(entry);

    const bare = imported_report_entry(validate_imported_report(serialize_json_report({ ...entry, fileInfo: null })));
    expect(bare.fileInfo).toBeNull();
  });

  it.each([
    ["Mix #1 — ёлка?.wav", "sonvira-report://Mix%20%231%20%E2%80%94%20%D1%91%D0%BB%D0%BA%D0%B0%3F.wav"],
    ["", "sonvira-report://imported-track"],
    ["a".repeat(250), `sonvira-report://${"a".repeat(200)}`],
    // The 200th code unit would split an emoji: the half is dropped rather than failing to encode.
    [`${"a".repeat(199)}😀`, `sonvira-report://${"a".repeat(199)}`],
    ["bad\uD800name", "sonvira-report://bad%EF%BF%BDname"],
  ])("placeholder path of %j", (fileName, path) => {
    expect(report_placeholder_path({ fileName })).toBe(path);
  });
});
