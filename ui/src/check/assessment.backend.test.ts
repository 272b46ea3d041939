// @vitest-environment node
// The check of an MP3 master whose decoded stream overshoots full scale, as the backend measures it: its true
// peak above 0 dBTP fails every ceiling, so the entry the Track Check stores is a risk to fix first.
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { start_backend, type TestBackend } from "../test/backend";
import type { AudioAnalysisResult, AudioFileInfo } from "../types/records";
import { assess_analysis, build_history_entry, improvement_guidance, target_metric_rows } from "./assessment";
import { get_delivery_target } from "./deliveryTargets";

// Made by a LAME encoder from a signal clipped at full scale (see tests/audio/mp3_decode_test.cpp).
const master = fileURLToPath(new URL("../../../tests/audio/data/full_scale_master.mp3", import.meta.url));

let backend: TestBackend;
let info: AudioFileInfo;
let analysis: AudioAnalysisResult;

beforeAll(async () => {
  backend = start_backend();
  info = await backend.invoke<AudioFileInfo>("inspect_audio_file", { path: master });
  analysis = await backend.invoke<AudioAnalysisResult>("analyze_audio_file", { jobId: "analysis-1", path: master });
});

afterAll(async () => {
  await backend?.close();
});

describe("an MP3 whose decoded stream overshoots full scale", () => {
  it("reads a true peak above 0 dBTP over a sample peak at full scale", () => {
    expect(analysis.samplePeakDbfs).toBe(0);
    expect(analysis.truePeakDbtp).toBeGreaterThan(0);
    expect(analysis.truePeak).toBeGreaterThan(1);
  });

  it.each([
    ["streaming", "≤ -1.0 dBTP", "-1.0"],
    ["spotify", "≤ -1.0 dBTP", "-1.0"],
    ["soundCloud", "≤ -0.8 dBTP", "-0.8"],
    ["club", "≤ -0.3 dBTP", "-0.3"],
  ])("fails the true-peak ceiling of %s", (targetId, ceiling, ceilingValue) => {
    const target = get_delivery_target(targetId);
    const entry = build_history_entry(info, analysis, assess_analysis({ analysis, audioInfo: info, targetId }));
    expect(entry.status).toBe("needsWork");
    expect(entry.triggeredRules.filter((rule) => rule.metric === "peaks")).toMatchObject([
      { id: "clipping-risk", severity: "critical", actualValue: analysis.truePeakDbtp },
    ]);
    expect(entry.exportCheck.status).toBe("attention");
    expect(entry.exportCheck.findings[0]).toMatchObject({ id: "format-mp3", severity: "warning" });

    const row = target_metric_rows(analysis, target, "en").find((candidate) => candidate.id === "truePeak");
    expect(row).toMatchObject({ current: `${analysis.truePeakDbtp.toFixed(2)} dBTP`, target: ceiling, status: "attention" });
    expect(improvement_guidance("assessment.improvement.clippingRisk", analysis, target, "en")).toBe(
      `Lower the master or limiter ceiling by at least about ${(analysis.truePeakDbtp - target.truePeakMaxDbtp).toFixed(1)} dB: ` +
        `current ${analysis.truePeakDbtp.toFixed(2)} dBTP, target no higher than ${ceilingValue} dBTP.`,
    );
  });
});
