import { describe, expect, it } from "vitest";
import type { AnalysisHistoryEntry, AudioAnalysisResult } from "../types/records";
import {
  assess_analysis,
  build_history_entry,
  evaluate_assessment_rules,
  find_previous_entry,
  previous_entries,
  history_entry_deltas,
  history_entry_file_info,
  improvement_guidance,
  restore_stored_assessment,
  score_trend,
  target_metric_gauges,
  target_metric_rows,
} from "./assessment";
import { assessment_action_key, assessment_text, assessmentDictionary, has_assessment_text } from "./assessmentTexts";
import { DELIVERY_TARGET_GROUPS, DELIVERY_TARGETS, get_delivery_target } from "./deliveryTargets";
import { analysis, fileInfo } from "./testResults";

const ids = (result: AudioAnalysisResult, info = fileInfo(), targetId = "streaming") =>
  evaluate_assessment_rules({ analysis: result, audioInfo: info, target: get_delivery_target(targetId) }).map(
    (rule) => `${rule.id}:${rule.scoreImpact}`,
  );

describe("delivery targets", () => {
  it("lists the eleven targets in group order and reads an unknown id as streaming", () => {
    expect(DELIVERY_TARGET_GROUPS.map((group) => [group.id, group.profiles.length])).toEqual([
      ["streaming", 6],
      ["special", 2],
      ["master", 2],
      ["delivery", 1],
    ]);
    expect(DELIVERY_TARGETS.map((target) => target.id).join(" ")).toBe(
      "streaming spotify appleMusic yandexMusic youtube soundCloud shortVideo club cdMaster archiveMaster distributor",
    );
    expect(get_delivery_target("tidal").id).toBe("streaming");
    expect(get_delivery_target("shortVideo").sampleRates).toEqual([48000, 44100]);
    for (const target of DELIVERY_TARGETS) {
      expect(has_assessment_text(target.labelKey) && has_assessment_text(target.guidanceKey)).toBe(true);
      expect(has_assessment_text(target.limitationsKey)).toBe(true);
    }
  });
});

describe("rules", () => {
  it.each([
    ["L at the minimum is in range", { integratedLufs: -16 }, "loudness-in-range:0"],
    ["L at the maximum is in range", { integratedLufs: -11 }, "loudness-in-range:0"],
    ["0.2 LU below costs the 0.5 floor", { integratedLufs: -16.2 }, "loudness-too-quiet:-0.5"],
    ["far below costs the 2.5 cap", { integratedLufs: -30 }, "loudness-too-quiet:-2.5"],
    ["above the range", { integratedLufs: -8 }, "loudness-too-loud:-1.5"],
    ["null loudness", { integratedLufs: null }, "loudness-unavailable:-1"],
    ["TP at the ceiling is safe", { truePeakDbtp: -1 }, "true-peak-safe:0"],
    ["TP 0.1 over the ceiling", { truePeakDbtp: -0.9 }, "true-peak-risk:-1.1"],
    ["TP just under 0 costs 1 plus the excess", { samplePeakDbfs: -3, truePeakDbtp: -0.01 }, "true-peak-risk:-1.99"],
    ["TP exactly 0 is clipping", { truePeakDbtp: 0 }, "clipping-risk:-3"],
    ["SP exactly -0.05 is clipping", { samplePeakDbfs: -0.05, truePeakDbtp: -0.04 }, "clipping-risk:-3"],
    ["C exactly 0 warns", { stereoCorrelation: 0 }, "stereo-phase-warning:-1.5"],
    ["C exactly 0.2 is stable", { stereoCorrelation: 0.2 }, "stereo-stable:0"],
    ["negative C is critical", { stereoCorrelation: -0.3 }, "stereo-phase-critical:-2.5"],
    ["LRA below 2", { loudnessRangeLu: 1.9 }, "low-dynamics:-1"],
    ["LRA exactly 2", { loudnessRangeLu: 2 }, "dynamic-range-healthy:0"],
  ] as const)("%s", (_name, overrides, expected) => {
    expect(ids(analysis(overrides))).toContain(expected);
  });

  it("gives no rule for values that are absent", () => {
    const rules = ids(analysis({ stereoCorrelation: null, loudnessRangeLu: null }), undefined);
    expect(rules.some((rule) => rule.startsWith("stereo") || rule.includes("dynamic"))).toBe(false);
    // clipping excludes both true-peak rules
    expect(ids(analysis({ truePeakDbtp: 0 })).filter((rule) => rule.startsWith("true-peak"))).toEqual([]);
    // without file facts the three file rules are dropped
    expect(
      evaluate_assessment_rules({ analysis: analysis(), audioInfo: null, target: get_delivery_target("streaming") }).map(
        (rule) => rule.metric,
      ),
    ).toEqual(["integratedLufs", "peaks", "stereoCorrelation", "loudnessRange"]);
  });

  it("writes the expected texts in shortest decimal form and keeps the rationale", () => {
    const rules = evaluate_assessment_rules({
      analysis: analysis({ truePeakDbtp: -0.5, samplePeakDbfs: -0.7 }),
      audioInfo: fileInfo({ format: "mp3", sampleRate: 32000 }),
      target: get_delivery_target("soundCloud"),
    });
    expect(rules.map((rule) => [rule.id, rule.actualValue, rule.expected])).toEqual([
      ["loudness-in-range", -13, "-14..-9 LUFS"],
      ["true-peak-risk", -0.5, "<= -0.8 dBTP"],
      ["stereo-stable", 0.5, ">= 0.20"],
      ["dynamic-range-healthy", 6, ">= 2 LU"],
      ["mp3-source", "mp3", "lossless source"],
      ["sample-rate-low", 32000, ">= 44100 Hz"],
    ]);
    expect(rules[5].rationale).toBe("Sample rates below 44.1 kHz are outside the current release-oriented baseline.");
  });
});

describe("assess_analysis", () => {
  const worked = analysis({
    integratedLufs: -19,
    samplePeakDbfs: -0.7,
    truePeakDbtp: -0.5,
    stereoCorrelation: 0.5,
    loudnessRangeLu: 6,
  });

  it("scores the worked example 7.0 as WAV and 6.6 as MP3", () => {
    const wav = assess_analysis({ analysis: worked, audioInfo: fileInfo(), targetId: "streaming" });
    expect([wav.score, wav.status, wav.statusKey]).toEqual([7, "improve", "assessment.status.improve"]);
    expect(wav.improvements).toEqual(["assessment.improvement.loudnessTooQuiet", "assessment.improvement.truePeakRisk"]);
    expect(wav.positives).toEqual([
      "assessment.positive.stereoStable",
      "assessment.positive.dynamicRangeHealthy",
      "assessment.positive.losslessSource",
    ]);
    const mp3 = assess_analysis({ analysis: worked, audioInfo: fileInfo({ format: "mp3", bitDepth: null }) });
    expect(mp3.score).toBe(6.6);
  });

  it.each([
    ["clean file", analysis(), 10, "excellent"],
    ["critical clipping is needsWork even at 7", analysis({ truePeakDbtp: 0 }), 7, "needsWork"],
    ["a warning keeps it below excellent", analysis({ loudnessRangeLu: 1 }), 9, "improve"],
    ["below 5.5 is needsWork", analysis({ integratedLufs: -30, stereoCorrelation: 0.1, loudnessRangeLu: 1 }), 5, "needsWork"],
  ])("%s", (_name, result, score, status) => {
    const assessment = assess_analysis({ analysis: result, audioInfo: fileInfo() });
    expect([assessment.score, assessment.status]).toEqual([score, status]);
  });

  it("clamps a deduction sum past 10 to 0.0 and drops the sixth improvement from the list only", () => {
    const worst = assess_analysis({
      analysis: analysis({ integratedLufs: -30, truePeakDbtp: 0.5, samplePeakDbfs: 0, stereoCorrelation: -0.4, loudnessRangeLu: 1 }),
      audioInfo: fileInfo({ format: "mp3", sampleRate: 32000, bitDepth: null }),
    });
    expect(worst.score).toBe(0);
    expect(worst.improvements).toEqual([
      "assessment.improvement.loudnessTooQuiet",
      "assessment.improvement.clippingRisk",
      "assessment.improvement.stereoPhaseRisk",
      "assessment.improvement.lowDynamics",
      "assessment.improvement.mp3Source",
    ]);
    expect(worst.triggeredRules.map((rule) => rule.id)).toContain("sample-rate-low");

    // the -0.8 of the left-out sixth still counts: 10 - 0.5 - 1.1 - 1.5 - 1 - 0.4 - 0.8
    const six = assess_analysis({
      analysis: analysis({ integratedLufs: -16.2, truePeakDbtp: -0.9, stereoCorrelation: 0.1, loudnessRangeLu: 1 }),
      audioInfo: fileInfo({ format: "mp3", sampleRate: 32000, bitDepth: null }),
    });
    expect(six.improvements).not.toContain("assessment.improvement.sampleRateLow");
    expect(six.score).toBe(4.7);
  });

  it("reads an unknown target as streaming", () => {
    expect(assess_analysis({ analysis: analysis(), targetId: "nowhere" }).target.id).toBe("streaming");
  });
});

function stored(overrides: Partial<AnalysisHistoryEntry> = {}): AnalysisHistoryEntry {
  const info = fileInfo();
  const result = analysis();
  const fresh = build_history_entry(info, result, assess_analysis({ analysis: result, audioInfo: info }));
  return { ...fresh, id: "analysis-1-0", createdAtMs: 1, ...overrides };
}

describe("history entries", () => {
  it("builds the entry with its export check and versions", () => {
    const info = fileInfo({ format: "mp3", formatLabel: "MP3", bitDepth: null });
    const result = analysis({ integratedLufs: -19 });
    const assessment = assess_analysis({ analysis: result, audioInfo: info, targetId: "club" });
    const entry = build_history_entry(info, result, assessment);
    expect(entry).toMatchObject({
      path: "/music/track.wav",
      format: "mp3",
      targetId: "club",
      score: assessment.score,
      primaryRecommendationKey: "assessment.improvement.loudnessTooQuiet",
      appVersion: "1.0.0",
      scoringVersion: "technical-score-1",
    });
    expect(entry.exportCheck.findings[0].id).toBe("format-mp3");
    expect(build_history_entry(fileInfo(), analysis(), assess_analysis({ analysis: analysis(), audioInfo: fileInfo() })).primaryRecommendationKey).toBeNull();
  });

  it("restores a stored entry with its stored score, status and rules, primary first", () => {
    const entry = stored({
      score: 3.3,
      status: "improve",
      triggeredRules: [
        ...stored().triggeredRules,
        { id: "low-dynamics", metric: "loudnessRange", severity: "warning", messageKey: "assessment.improvement.lowDynamics", scoreImpact: -1, actualValue: 1, expected: ">= 2 LU", rationale: "" },
        { id: "mp3-source", metric: "format", severity: "warning", messageKey: "assessment.improvement.mp3Source", scoreImpact: -0.4, actualValue: "mp3", expected: "", rationale: "" },
      ],
      primaryRecommendationKey: "assessment.improvement.mp3Source",
      targetId: "old-target",
    });
    const restored = restore_stored_assessment(entry, null)!;
    expect([restored.score, restored.status, restored.headlineKey, restored.target.id]).toEqual([
      3.3,
      "improve",
      "assessment.headline.improve",
      "streaming",
    ]);
    expect(restored.improvements).toEqual(["assessment.improvement.mp3Source", "assessment.improvement.lowDynamics"]);
    expect(restored.triggeredRules).toBe(entry.triggeredRules);
  });

  it("never re-scores a legacy entry: stored score and status over the fallback's lists", () => {
    const entry = stored({ scoringVersion: "legacy-1", score: 8.8, status: "excellent" });
    const fallback = assess_analysis({ analysis: analysis({ truePeakDbtp: 0 }), audioInfo: fileInfo() });
    const restored = restore_stored_assessment(entry, fallback)!;
    expect([restored.score, restored.status, restored.summaryKey]).toEqual([8.8, "excellent", "assessment.summary.excellent"]);
    expect(restored.improvements).toEqual(fallback.improvements);
    expect(restore_stored_assessment(entry, null)).toBeNull();
    expect(restore_stored_assessment(stored({ triggeredRules: [] }), null)).toBeNull();
  });

  it("rebuilds file facts for an entry stored without them", () => {
    const entry = stored({ fileInfo: null, format: "flac" });
    expect(history_entry_file_info(entry)).toEqual({
      path: "/music/track.wav",
      fileName: "track.wav",
      extension: "flac",
      format: "flac",
      formatLabel: "FLAC",
      codec: "FLAC",
      fileSizeBytes: 0,
      durationSeconds: 185,
      sampleRate: 44100,
      channels: 2,
      bitDepth: null,
      sampleFrames: 44100 * 185,
    });
    expect(history_entry_file_info(stored())).toEqual(fileInfo());
  });

  it("finds the previous check of the same path and target, older than the entry", () => {
    const newer = stored({ id: "n" });
    const current = stored({ id: "c" });
    const otherTarget = stored({ id: "t", targetId: "club" });
    const otherPath = stored({ id: "p", path: "/music/other.wav" });
    const previous = stored({ id: "prev" });
    const history = [newer, current, otherTarget, otherPath, previous];
    expect(find_previous_entry(history, current)?.id).toBe("prev");
    expect(find_previous_entry(history, previous)).toBeNull();
    // an entry outside the list is matched against the whole list
    expect(find_previous_entry(history, stored({ id: "unsaved" }))?.id).toBe("n");
  });

  it.each([
    { name: "one file and target checked again and again", ids: ["a", "b", "c", "d"], paths: ["x", "x", "x", "x"], targets: ["streaming", "streaming", "streaming", "streaming"] },
    { name: "files and targets interleaved", ids: ["a", "b", "c", "d", "e", "f"], paths: ["x", "y", "x", "y", "x", "x"], targets: ["streaming", "club", "club", "club", "streaming", "streaming"] },
    { name: "an id held twice answers from its first place", ids: ["a", "b", "a", "c"], paths: ["x", "x", "x", "x"], targets: ["club", "club", "club", "club"] },
    { name: "a path whose text could join with its target's", ids: ["a", "b"], paths: ["x|club", "x"], targets: ["streaming", "club|streaming"] },
  ])("finds every entry's previous check in one pass as the single look-up does: $name", ({ ids, paths, targets }) => {
    const history = ids.map((id, index) => stored({ id, path: paths[index], targetId: targets[index] }));
    const all = previous_entries(history);
    for (const entry of history) expect(all.get(entry.id)).toBe(find_previous_entry(history, entry));
    expect(all.size).toBe(new Set(ids).size);
  });

  it("compares two entries, leaving out rows missing on either side", () => {
    const current = stored({ score: 6.3, analysis: analysis({ integratedLufs: null, truePeakDbtp: -0.8 }) });
    const previous = stored({ score: 6.6, analysis: analysis({ stereoCorrelation: null }) });
    const rows = history_entry_deltas(current, previous);
    expect(rows.map((row) => row.id)).toEqual(["score", "truePeak", "dynamics"]);
    expect(rows[0].delta).toBeCloseTo(-0.3, 10);
    expect(rows[1]).toMatchObject({ previous: -1.5, current: -0.8, decimals: 2, suffix: " dBTP" });
  });

  it.each([
    [6.65, 6.6, "same"],
    [6.55, 6.6, "same"],
    [6.7, 6.6, "better"],
    [6.3, 6.6, "lower"],
  ])("score_trend(%s after %s) = %s", (now, before, trend) => {
    expect(score_trend({ score: now }, { score: before })).toBe(trend);
  });
});

describe("guidance and target rows", () => {
  const streaming = get_delivery_target("streaming");

  it.each([
    ["assessment.improvement.loudnessTooQuiet", analysis({ integratedLufs: -16.04 }), "Starting reference: about +0.1 dB from the current -16.0 LUFS toward -16…-11 LUFS. Recheck because limiting can change the result."],
    ["assessment.improvement.loudnessTooLoud", analysis({ integratedLufs: -8.25 }), "Starting reference: about -2.8 dB from the current -8.3 LUFS toward -16…-11 LUFS. Recheck after export."],
    ["assessment.improvement.clippingRisk", analysis({ truePeakDbtp: 0.37 }), "Lower the master or limiter ceiling by at least about 1.4 dB: current 0.37 dBTP, target no higher than -1.0 dBTP."],
    ["assessment.improvement.lowDynamics", analysis({ loudnessRangeLu: 1.24 }), "Current LRA is 1.2 LU. As a basic warning threshold, aim for at least 2.0 LU and confirm the result by listening."],
    ["assessment.improvement.stereoPhaseRisk", analysis({ stereoCorrelation: 0.1 }), "Current correlation is 0.10. Aim for at least 0.20; also listen in mono before changing stereo processing."],
  ])("%s", (key, result, sentence) => {
    expect(improvement_guidance(key, result, streaming, "en")).toBe(sentence);
  });

  it("has no sentence where the value or the rule has none", () => {
    expect(improvement_guidance("assessment.improvement.mp3Source", analysis(), streaming, "en")).toBeUndefined();
    expect(improvement_guidance("assessment.improvement.stereoPhaseRisk", analysis({ stereoCorrelation: null }), streaming, "en")).toBeUndefined();
    expect(improvement_guidance("assessment.improvement.lowDynamics", analysis(), streaming, "ru")).toContain("LRA 6.0 LU");
  });

  it("gives the four rows with texts, statuses and gauge positions", () => {
    const rows = target_metric_gauges(analysis({ integratedLufs: -17.5, loudnessRangeLu: null, stereoCorrelation: 0.2 }), streaming, "en");
    expect(rows.map((row) => [row.id, row.current, row.target, row.status])).toEqual([
      ["loudness", "-17.50 LUFS", "-16…-11 LUFS", "attention"],
      ["truePeak", "-1.50 dBTP", "≤ -1.0 dBTP", "ok"],
      ["dynamics", "--", "≥ 2.0 LU", "unavailable"],
      ["stereo", "0.20", "≥ 0.20", "ok"],
    ]);
    const near = (value: number | null) => (value === null ? null : Math.round(value * 1000) / 1000);
    expect(rows.map((row) => [row.markerPercent, row.targetStartPercent, row.targetEndPercent].map(near))).toEqual([
      [50, 56, 76],
      [64.286, 0, 71.429],
      [null, 10, 100],
      [60, 60, 100],
    ]);
    expect(target_metric_rows(analysis(), streaming, "ru")[0].label).toBe("Интегральная громкость, LUFS");
  });
});

describe("assessment texts", () => {
  it("holds 69 keys in both languages with a written Russian text for each", () => {
    const keys = Object.keys(assessmentDictionary.en);
    expect(keys).toHaveLength(69);
    for (const key of keys) {
      const ru = assessmentDictionary.ru[key as keyof typeof assessmentDictionary.ru];
      expect(ru, key).toMatch(/[А-Яа-яЁё]|^(Spotify|Apple Music|YouTube|SoundCloud)$/);
      expect(assessment_text("ru", key), key).toBe(ru);
    }
  });

  it("pairs the nine improvements with actions and looks texts up with an English fallback", () => {
    const improvements = Object.keys(assessmentDictionary.en).filter((key) => key.startsWith("assessment.improvement."));
    expect(improvements.map((key) => assessment_action_key(key))).toEqual(
      improvements.map((key) => key.replace(".improvement.", ".action.")),
    );
    expect(improvements).toHaveLength(9);
    expect(assessment_action_key("assessment.positive.truePeakSafe")).toBeUndefined();
    expect(assessment_text("de", "assessment.status.excellent")).toBe("Technically ready");
    expect(assessment_text("ru", "assessment.status.needsWork")).toBe("Сначала исправьте риски");
    expect(assessment_text("en", "assessment.nothing")).toBeUndefined();
  });
});
