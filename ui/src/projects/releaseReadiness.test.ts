import { describe, expect, it } from "vitest";
import { analysis, fileInfo } from "../check/testResults";
import { automatic_release_checks, final_version, release_readiness_summary, RELEASE_MANUAL_ITEMS } from "./releaseReadiness";
import { historyEntry, project, version } from "./testProjects";
import type { ReleaseCustomItem, ReleaseManualItem } from "../types/records";

const completedIds = (checks: ReturnType<typeof automatic_release_checks>) => checks.filter((c) => c.completed).map((c) => c.id);
const ALL = [
  "final-audio-selected",
  "format-suitable",
  "sample-rate-defined",
  "bit-depth-defined",
  "true-peak-checked",
  "integrated-lufs-checked",
  "stereo-correlation-checked",
  "file-readable",
  "technical-check-complete",
];
const without = (...ids: string[]) => ALL.filter((id) => !ids.includes(id));

describe("automatic_release_checks", () => {
  it.each([
    ["no final version", null, null, []],
    ["a healthy stereo check", historyEntry("a"), null, ALL],
    ["a final file known to be missing", historyEntry("a"), false, without("final-audio-selected")],
    ["a mono check without correlation", historyEntry("a", { analysis: analysis({ channels: 1, stereoCorrelation: null }), fileInfo: fileInfo({ channels: 1 }) }), true, ALL],
    ["a stereo check without correlation", historyEntry("a", { analysis: analysis({ stereoCorrelation: null }) }), true, without("stereo-correlation-checked")],
    ["an entry stored before export checks", historyEntry("a", { exportCheck: null }), true, without("format-suitable")],
    ["a format finding that warns", historyEntry("a", { exportCheck: { status: "attention", passedCount: 0, warningCount: 1, findings: [{ id: "f", category: "format", severity: "warning", messageKey: "k", replacements: {} }] } }), true, without("format-suitable")],
    ["an entry without file facts", historyEntry("a", { fileInfo: null }), true, without("bit-depth-defined")],
    ["no integrated loudness", historyEntry("a", { analysis: analysis({ integratedLufs: null }) }), true, without("integrated-lufs-checked")],
    ["a zero-length analysis", historyEntry("a", { analysis: analysis({ durationSeconds: 0, sampleFrames: 0 }) }), true, without("file-readable", "technical-check-complete")],
  ] as const)("%s", (_name, entry, available, expected) => {
    const checks = automatic_release_checks(entry, available);
    expect(checks).toHaveLength(9);
    expect(completedIds(checks)).toEqual(expected);
  });

  it("the channel count of the file facts wins over the analysis", () => {
    const entry = historyEntry("a", { analysis: analysis({ channels: 2, stereoCorrelation: null }), fileInfo: fileInfo({ channels: 1 }) });
    expect(completedIds(automatic_release_checks(entry, true))).toContain("stereo-correlation-checked");
  });
});

describe("release_readiness_summary", () => {
  const manual = (ticked: number): ReleaseManualItem[] => {
    let left = ticked;
    return RELEASE_MANUAL_ITEMS.map((item) => {
      const completed = item.enabledAtStart && left > 0;
      if (completed) left -= 1;
      return { id: item.id, enabled: item.enabledAtStart, completed };
    });
  };
  const line = (s: ReturnType<typeof release_readiness_summary>) => `${s.checklistCompleted}/${s.checklistTotal} · ${s.overallPercent}%`;

  it("a new project: 0/9 automatic, 0/12 counted, 0 %", () => {
    const summary = release_readiness_summary(automatic_release_checks(null, null), manual(0), []);
    expect(summary).toMatchObject({ automaticCompleted: 0, automaticTotal: 9, checklistTotal: 12, overallTotal: 21 });
    expect(line(summary)).toBe("0/12 · 0%");
  });

  it("all checks and six of twelve tasks make 15/21, 71 %", () => {
    const summary = release_readiness_summary(automatic_release_checks(historyEntry("a"), true), manual(6), []);
    expect([summary.overallCompleted, summary.overallTotal, summary.overallPercent]).toEqual([15, 21, 71]);
  });

  it("uncounted items leave both counts, custom items join them", () => {
    const items = manual(1).map((item) => (item.completed ? { ...item, enabled: false, completed: false } : item));
    const custom: ReleaseCustomItem[] = [
      { id: "c1", label: "Canvas", enabled: true, completed: true, createdAtMs: 1 },
      { id: "c2", label: "Off", enabled: false, completed: false, createdAtMs: 2 },
    ];
    const summary = release_readiness_summary(automatic_release_checks(null, null), items, custom);
    expect([summary.checklistCompleted, summary.checklistTotal]).toEqual([1, 12]);
  });

  it("nothing counted gives 0 %, not a division by zero", () => {
    expect(release_readiness_summary([], [], []).overallPercent).toBe(0);
  });
});

describe("final_version", () => {
  it("finds the version by its history entry id; an unknown id or null finds none", () => {
    const v = version("v1", historyEntry("e1"));
    const base = project("p", { versions: [v] });
    expect(final_version({ ...base, releaseReadiness: { ...base.releaseReadiness, finalAnalysisId: "e1" } })).toBe(v);
    expect(final_version({ ...base, releaseReadiness: { ...base.releaseReadiness, finalAnalysisId: "gone" } })).toBeNull();
    expect(final_version(base)).toBeNull();
  });
});
