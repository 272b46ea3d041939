import { describe, expect, it } from "vitest";
import { dictionaryFamilies } from "../i18n/dictionary";
import { format_bpm, format_drift_ms, format_marker_value, format_problem_map_clock } from "../i18n/format";
import type { LoopInspectionResult } from "../types/records";
import { has_analysis_window, key_label, loop_action_key, motion_columns, musical_confidence_level } from "./musical";
import {
  issue_marker_delay_ms,
  issue_marker_lane_percent,
  issue_marker_left_percent,
  overview_bar_delay_ms,
  overview_bar_percent,
} from "./problemMap";

describe("problem map placement", () => {
  it.each([
    [0, 240, 1],
    [240, 240, 99],
    [120, 240, 50],
    [5, 0, 0],
    [Number.NaN, 240, 0],
    [30, 120, 25],
  ])("a marker at %s s of %s s sits at %s percent", (start, duration, left) => {
    expect(issue_marker_left_percent(start, duration)).toBeCloseTo(left, 10);
  });

  it.each([
    [0, 100],
    [-30, 50],
    [-60, 4],
    [-120, 4],
    [-58, 4],
    [3, 100],
    [Number.NEGATIVE_INFINITY, 4],
  ])("a level of %s dBFS draws %s percent", (level, height) => {
    expect(overview_bar_percent(level)).toBeCloseTo(height, 10);
  });

  it("puts the kinds in four lanes and staggers the entrance", () => {
    expect(
      ["sampleClipping", "abruptEnd", "phaseRisk", "trailingSilence", "dcOffset", "channelImbalance"].map(issue_marker_lane_percent),
    ).toEqual([10, 10, 34, 58, 80, 80]);
    expect([0, 50, 105, 200].map(overview_bar_delay_ms)).toEqual([0, 200, 420, 420]);
    expect([0, 10, 13, 40].map(issue_marker_delay_ms)).toEqual([0, 360, 468, 480]);
  });

  it("formats marker values and times in the units of their kind", () => {
    expect(format_marker_value("dcOffset", 0.0123)).toBe("1.2%");
    expect(format_marker_value("phaseRisk", -0.312)).toBe("-0.31");
    expect(format_marker_value("phaseRisk", -0.1)).toBe("-0.10");
    expect(format_problem_map_clock(3700)).toBe("1:01:40");
  });
});

const loop = (overrides: Partial<LoopInspectionResult>): LoopInspectionResult => ({
  status: "goodCandidate",
  nearestBeats: 16,
  nearestBars: 4,
  timingDriftMs: 3,
  timingToleranceMs: 20,
  boundaryDiscontinuity: 0.01,
  boundaryThreshold: 0.08,
  boundaryRisk: false,
  ...overrides,
});

describe("musical estimates", () => {
  it.each([
    [0.72, "high"],
    [0.71, "medium"],
    [0.45, "medium"],
    [0.449, "low"],
  ] as const)("a confidence of %s is %s", (confidence, level) => {
    expect(musical_confidence_level(confidence)).toBe(level);
  });

  it("writes tempi and keys", () => {
    expect([128, 127.5, 64, 256].map(format_bpm)).toEqual(["128", "127.5", "64", "256"]);
    expect(key_label({ tonic: "fSharp", mode: "minor" }, (mode) => (mode === "minor" ? "minor" : "major"))).toBe("F# minor");
    expect(format_drift_ms(0.4)).toBe("< 1 ms");
  });

  it.each([
    [{ status: "notApplicable", boundaryRisk: true }, "musical.loopNotApplicableHint"],
    [{ status: "tempoUnavailable", boundaryRisk: true }, "musical.loopNoTempoBoundaryRisk"],
    [{ status: "tempoUnavailable" }, "musical.loopNoTempoHint"],
    [{ status: "attention", boundaryRisk: true, timingDriftMs: 30 }, "musical.loopBoundaryAction"],
    [{ status: "attention", timingDriftMs: 30, timingToleranceMs: 20 }, "musical.loopTimingAction"],
    [{ status: "attention", timingDriftMs: 20, timingToleranceMs: 20 }, "musical.loopGoodAction"],
    [{ status: "goodCandidate", timingDriftMs: null }, "musical.loopGoodAction"],
  ] as const)("loop %o gives %s", (overrides, key) => {
    expect(loop_action_key(loop(overrides))).toBe(key);
  });

  it("draws transients without energy at 15 % and energy without transients without ticks", () => {
    const segments = [
      { startSeconds: 0, endSeconds: 10, eventCount: 4, relativeDensity: 0.5 },
      { startSeconds: 10, endSeconds: 20, eventCount: 0, relativeDensity: 0 },
    ];
    expect(
      motion_columns(null, { segments, eventsPerSecond: 0.2, totalEvents: 4 }).map((c) => [
        c.energyHeightPercent,
        c.attackPercent,
        c.attackHeightPercent,
        c.eventCount,
      ]),
    ).toEqual([
      [15, 50, 50, 4],
      [15, 0, 4, 0],
    ]);
    const energy = {
      segments: [{ startSeconds: 0, endSeconds: 10, rmsDbfs: -20, relativeEnergy: 0.05 }],
      dynamicRangeDb: 6,
      peakSegmentIndex: 0,
    };
    expect(motion_columns(energy, null)).toMatchObject([{ energyPercent: 5, energyHeightPercent: 12, attackPercent: 0, eventCount: 0 }]);
  });

  it("notes the analysis window only when part of the file was estimated", () => {
    expect(has_analysis_window(180, 240)).toBe(true);
    expect(has_analysis_window(120, 120)).toBe(false);
    expect(has_analysis_window(180, 180.005)).toBe(false);
  });
});

describe("result view texts", () => {
  it.each([
    ["audioMetadata", 10],
    ["exportChecker", 35],
    ["problemMap", 39],
    ["musical", 44],
  ])("the %s family is complete, with a written Russian text for every key", (prefix, count) => {
    const family = dictionaryFamilies.find((entry) => Object.keys(entry.en)[0].startsWith(`${prefix}.`))!;
    const keys = Object.keys(family.en);
    expect(keys).toHaveLength(count);
    for (const key of keys) {
      expect(family.ru[key], key).toMatch(/[А-Яа-яЁё]|^[{}a-z, ]+$/);
    }
  });

  it("has a Russian text in Cyrillic for every analyzer key except unit-like names", () => {
    const family = dictionaryFamilies.find((entry) => Object.keys(entry.en)[0].startsWith("analyzer."))!;
    const latinOnly = Object.entries(family.ru).filter(([, text]) => !/[А-Яа-яЁё]/.test(text)).map(([key]) => key);
    expect(latinOnly.sort()).toEqual(["analyzer.comparisonMetric.truePeak", "analyzer.rms", "analyzer.truePeak"]);
  });
});
