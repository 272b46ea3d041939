import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { AnalysisHistoryEntry, AudioAnalysisResult } from "../types/records";
import { assess_analysis, build_history_entry } from "./assessment";
import { AnalysisResults, type AnalysisResultsProps } from "./AnalysisResults";
import { ExportCheckerCard } from "./ExportCheckerCard";
import { cleanCheck, clippingCheck, longCheck, monoShortCheck, quietCheck, type RecordedCheck } from "./fixtures";
import { get_delivery_target } from "./deliveryTargets";
import { MusicalInspectorView } from "./MusicalInspectorView";
import { ProblemMapView } from "./ProblemMapView";
import { TargetOptions } from "./TargetOptions";

function stored(check: RecordedCheck, overrides: Partial<AnalysisHistoryEntry> = {}): AnalysisHistoryEntry {
  const assessment = assess_analysis({ analysis: check.analysis, audioInfo: check.fileInfo });
  return {
    ...build_history_entry(check.fileInfo, check.analysis, assessment),
    id: "analysis-1700000000000-0",
    createdAtMs: 1_700_000_000_000,
    ...overrides,
  };
}

function show(check: RecordedCheck, props: Partial<AnalysisResultsProps> = {}) {
  return render(
    <AnalysisResults
      result={check.analysis}
      audioInfo={check.fileInfo}
      targetId="streaming"
      language="en"
      showTechnicalDetailsByDefault={false}
      currentHistoryEntry={null}
      previousHistoryEntry={null}
      nextActions={<div data-testid="next-actions" />}
      {...props}
    />,
  );
}

const panel = (container: HTMLElement) => container.querySelector(".assessment-panel") as HTMLElement;
const scoreLabel = (container: HTMLElement) =>
  container.querySelector(".assessment-score")!.getAttribute("aria-label");
const ringDash = (container: HTMLElement) =>
  container.querySelector(".assessment-score-value")!.getAttribute("stroke-dasharray");

// Each case renders the whole view (hundreds of overview bars) into jsdom, which a busy machine makes slow.
describe("AnalysisResults on recorded results", { timeout: 30_000 }, () => {
  it("without improvements shows the final listening note and a single findings column", () => {
    const { container } = show(cleanCheck);
    expect(panel(container).dataset.status).toBe("excellent");
    expect(scoreLabel(container)).toBe("Technical readiness 10.0 out of 10");
    expect(ringDash(container)).toBe("100 100");
    expect(screen.getByText("Finish with a listening check")).toBeTruthy();
    expect(screen.queryByText("Fix first")).toBeNull();
    expect(container.querySelector(".assessment-columns")!.getAttribute("data-single")).toBe("true");
    expect(screen.getByText("No measured rule reduced the score.")).toBeTruthy();
    // the screen's actions sit between the overview and the measured map
    const order = [...panel(container).children].map((child) => child.className || child.getAttribute("data-testid"));
    expect(order).toEqual(["assessment-overview", "next-actions", "check-metric-map", "assessment-findings", "score-explanation"]);
  });

  it("shows exactly one improvement only as the compact first recommendation", () => {
    const { container } = show(quietCheck);
    const primary = container.querySelector(".primary-recommendation")!;
    expect(within(primary as HTMLElement).getByText("Fix first")).toBeTruthy();
    expect(primary.querySelector(".recommendation-compact strong")!.textContent).toBe(
      "If more loudness is intended, compare with a relevant reference, adjust gradually, export again and recheck.",
    );
    expect(screen.queryByText("Then check")).toBeNull();
    expect(container.querySelector(".assessment-columns")!.getAttribute("data-single")).toBe("true");
  });

  it("leads a clipping result with its action, the lower-peak guidance and a full accessible label", () => {
    const { container } = show(clippingCheck);
    expect(panel(container).dataset.status).toBe("needsWork");
    const compact = container.querySelector(".primary-recommendation .recommendation-compact") as HTMLElement;
    const action = "Lower the master output and verify the limiter and export path before publishing.";
    const guidance = `Lower the master or limiter ceiling by at least about 3.7 dB: current 2.69 dBTP, target no higher than -1.0 dBTP.`;
    expect(compact.querySelector("strong")!.textContent).toBe(action);
    expect(compact.querySelector("em")!.textContent).toBe(guidance);
    // the card is a named group, so the problem its label leads with is announced, not dropped with a plain div's label
    expect(within(container.querySelector(".primary-recommendation") as HTMLElement).getByRole("group", { name: `Measured peaks indicate a clipping risk. ${action} ${guidance}` })).toBe(compact);
    // the deduction is listed with its impact in the score explanation
    expect(within(container.querySelector(".score-explanation") as HTMLElement).getByText("Score impact: -3.0")).toBeTruthy();
    // the problem map opens on the first marker's detail
    const detail = container.querySelector(".problem-map-detail") as HTMLElement;
    expect(detail.dataset.severity).toBe("warning");
    expect(detail.textContent).toContain("Clipping-like samples");
    expect(detail.textContent).toContain("Measured: 0.00 dBFS · Threshold: -0.01 dBFS");
  });

  it("shows a missing loudness range as -- and No data, with no marker on its rail", () => {
    const { container } = show(monoShortCheck);
    const tiles = [...container.querySelectorAll(".metadata-grid .metric")].map((tile) => tile.textContent);
    expect(tiles).toContain("Loudness Range--");
    expect(tiles).toContain("Stereo Correlation--");
    const dynamics = container.querySelectorAll(".check-metric")[2] as HTMLElement;
    expect(dynamics.dataset.status).toBe("unavailable");
    expect(within(dynamics).getByText("No data")).toBeTruthy();
    expect(dynamics.querySelector(".check-metric-marker")).toBeNull();
    expect(dynamics.querySelector(".check-metric-target")).not.toBeNull();
    // a short mono file has no tempo
    expect(screen.getByText("No stable tempo found")).toBeTruthy();
  });

  it("notes the 180 s analysis window of a long file only", () => {
    show(longCheck);
    expect(screen.getByText("Analyzed the first 3:00")).toBeTruthy();
    expect(screen.getByText("Not a short loop")).toBeTruthy();
    expect(document.querySelector(".musical-loop-details")).toBeNull();
    show(cleanCheck);
    expect(screen.getAllByText(/^Analyzed the first/)).toHaveLength(1);
  });

  it("shows a reopened entry with its stored score, status and export findings", () => {
    const stale = stored(cleanCheck, {
      score: 8.4,
      status: "improve",
      exportCheck: {
        status: "attention",
        passedCount: 0,
        warningCount: 1,
        findings: [{ id: "codec-missing", category: "codec", severity: "warning", messageKey: "exportChecker.finding.codecMissing", replacements: {} }],
      },
    });
    const { container } = show(cleanCheck, { currentHistoryEntry: stale });
    expect(panel(container).dataset.status).toBe("improve");
    expect(scoreLabel(container)).toBe("Technical readiness 8.4 out of 10");
    expect(ringDash(container)).toBe("84 100");
    const exportCard = container.querySelector(".export-checker") as HTMLElement;
    expect(exportCard.dataset.status).toBe("attention");
    expect([...exportCard.querySelectorAll("li")].map((item) => item.textContent)).toEqual([
      "The container codec could not be determined.",
    ]);
  });

  it("draws the stored 7.4 of a legacy entry as 74 of 100, and 0 as nothing", () => {
    const legacy = stored(cleanCheck, {
      score: 7.4,
      status: "improve",
      triggeredRules: [],
      scoringVersion: "legacy-1",
      appVersion: "unknown",
      fileInfo: null,
      exportCheck: null,
    });
    const { container, unmount } = show(cleanCheck, { currentHistoryEntry: legacy });
    expect(ringDash(container)).toBe("74 100");
    // the lists come from a fresh assessment, the export check is computed for the file
    expect(screen.getByText("Finish with a listening check")).toBeTruthy();
    expect((container.querySelector(".export-checker") as HTMLElement).dataset.status).toBe("pass");
    unmount();
    const zero = show(clippingCheck, { currentHistoryEntry: stored(clippingCheck, { score: 0 }) });
    expect(ringDash(zero.container)).toBe("0 100");
    expect(screen.getByText("0.0")).toBeTruthy();
  });

  it("compares with the previous check of the same file and target", () => {
    const previous = stored(quietCheck, { id: "analysis-1-0", score: 6.6, analysis: { ...quietCheck.analysis, stereoCorrelation: null } });
    const current = stored(quietCheck, { id: "analysis-2-1", score: 6.3 });
    const { container } = show(quietCheck, { currentHistoryEntry: current, previousHistoryEntry: previous });
    const comparison = container.querySelector(".analysis-comparison") as HTMLElement;
    expect(comparison.dataset.trend).toBe("lower");
    expect(within(comparison).getByText("The technical readiness score decreased; review the changed measurements.")).toBeTruthy();
    const rows = [...comparison.querySelectorAll(".analysis-comparison-grid > div")].map((row) => row.textContent);
    expect(rows[0]).toBe("Technical readiness6.6 → 6.3-0.3");
    expect(rows.some((row) => row!.startsWith("Stereo Correlation"))).toBe(false);
    expect(rows).toHaveLength(4);
    // without a previous entry there is no comparison
    show(quietCheck, { currentHistoryEntry: current });
    expect(document.querySelectorAll(".analysis-comparison")).toHaveLength(1);
  });

  it("opens the lower disclosures by the setting and keeps the findings, explanation and export check closed", () => {
    const { container } = show(cleanCheck, { showTechnicalDetailsByDefault: true });
    const open = (selector: string) => (container.querySelector(selector) as HTMLDetailsElement).open;
    expect(open(".check-additional-results")).toBe(true);
    expect(open(".technical-details:not(.check-additional-results)")).toBe(true);
    expect(open(".assessment-findings")).toBe(false);
    expect(open(".score-explanation")).toBe(false);
    expect(open(".export-checker details")).toBe(false);
    expect(container.querySelector(".analysis-results")!.getAttribute("data-tour")).toBe("check-result");
    const tiles = [...container.querySelectorAll(".metadata-grid .metric-label")].map((label) => label.textContent);
    expect(tiles).toEqual([
      "Sample Peak",
      "RMS",
      "Integrated LUFS",
      "True Peak",
      "Loudness Range",
      "Stereo Correlation",
      "Duration",
      "Frames",
    ]);
  });

  it("renders in Russian with the assessment's own Russian texts", () => {
    show(quietCheck, { language: "ru" });
    expect(screen.getByText("Желательны небольшие правки")).toBeTruthy();
    expect(screen.getByText("Исправить сначала")).toBeTruthy();
    expect(screen.getByText("Почему такая оценка?")).toBeTruthy();
  });
});

describe("ProblemMapView", () => {
  const withMarkers = (result: AudioAnalysisResult, markers: AudioAnalysisResult["issueMarkers"]) => ({
    ...result,
    issueMarkers: markers,
  });
  const marker = (kind: AudioAnalysisResult["issueMarkers"][number]["kind"], startSeconds: number, severity: "warning" | "info") => ({
    kind,
    severity,
    startSeconds,
    endSeconds: startSeconds + 0.25,
    value: 0.0123,
    threshold: 0.01,
  });

  it("draws nothing without an overview, even with markers", () => {
    const { container } = render(
      <ProblemMapView result={{ ...clippingCheck.analysis, overview: [] }} language="en" />,
    );
    expect(container.innerHTML).toBe("");
  });

  it("selects a marker on click and the first one again for a new result", () => {
    const first = withMarkers(cleanCheck.analysis, [marker("dcOffset", 2, "info"), marker("phaseRisk", 8, "warning")]);
    const { container, rerender } = render(<ProblemMapView result={first} language="en" />);
    expect(container.querySelector(".problem-map")!.getAttribute("data-has-warnings")).toBe("true");
    const buttons = screen.getAllByRole("button");
    expect(buttons.map((button) => button.getAttribute("aria-label"))).toEqual([
      "Possible DC offset, 0:02, Note",
      "Possible phase conflict, 0:08, Check",
    ]);
    expect(container.querySelector(".problem-map-detail")!.textContent).toContain("Measured: 1.2% · Threshold: 1.0%");
    fireEvent.click(buttons[1]);
    expect(buttons[1].getAttribute("aria-pressed")).toBe("true");
    expect(container.querySelector(".problem-map-detail")!.textContent).toContain("Possible phase conflict");
    rerender(<ProblemMapView result={{ ...first }} language="en" />);
    expect(screen.getAllByRole("button")[0].getAttribute("aria-pressed")).toBe("true");
  });

  it("says so when the overview has no markers", () => {
    render(<ProblemMapView result={quietCheck.analysis} language="en" />);
    expect(screen.getByRole("status").textContent).toContain("No localized technical risks found");
  });
});

describe("ExportCheckerCard", () => {
  it("computes the check for the target when nothing is stored, behind a closed disclosure", () => {
    const { container } = render(
      <ExportCheckerCard audioInfo={cleanCheck.fileInfo} target={get_delivery_target("youtube")} language="en" />,
    );
    expect((container.querySelector("details") as HTMLDetailsElement).open).toBe(false);
    expect(container.querySelector("summary")!.textContent).toBe("All checked properties8 passed · 0 to review");
    const items = [...container.querySelectorAll(".export-checker-findings li")];
    expect(items.map((item) => item.getAttribute("data-severity"))).toEqual(Array(8).fill("pass"));
    expect(items[2].textContent).toBe("Sample rate 48 kHz matches the selected reference.");
  });
});

describe("TargetOptions", () => {
  it("groups the eleven targets in group order, valued by id and labelled in the language", () => {
    const { container } = render(
      <select defaultValue="streaming">
        <TargetOptions language="ru" />
      </select>,
    );
    const groups = [...container.querySelectorAll("optgroup")];
    expect(groups.map((group) => [group.label, group.querySelectorAll("option").length])).toEqual([
      ["Стриминговые сервисы", 6],
      ["Специальные сценарии", 2],
      ["Мастер и архив", 2],
      ["Передача", 1],
    ]);
    const options = [...container.querySelectorAll("option")];
    expect(options[3]).toMatchObject({ value: "yandexMusic", textContent: "Яндекс Музыка" });
    expect(options.at(-1)).toMatchObject({ value: "distributor", textContent: "Дистрибьютор / агрегатор" });
  });
});

describe("MusicalInspectorView", () => {
  const musical = cleanCheck.analysis.musicalAnalysis!;

  it("writes tempo alternatives, confidence titles and the timing action", () => {
    const result: AudioAnalysisResult = {
      ...cleanCheck.analysis,
      musicalAnalysis: {
        ...musical,
        bpm: { value: 128, confidence: 0.72, alternatives: [64, 256] },
        key: { tonic: "fSharp", mode: "minor", confidence: 0.449, alternative: { tonic: "a", mode: "major" } },
        loopInspector: {
          status: "attention",
          nearestBeats: 16,
          nearestBars: null,
          timingDriftMs: 30,
          timingToleranceMs: 20,
          boundaryDiscontinuity: 0.0123,
          boundaryThreshold: 0.08,
          boundaryRisk: false,
        },
      },
    };
    const { container } = render(<MusicalInspectorView result={result} language="en" />);
    const tempo = container.querySelector('[data-kind="tempo"]') as HTMLElement;
    expect(tempo.querySelector(".musical-result-value")!.textContent).toBe("128BPM");
    expect(tempo.querySelector(".musical-tempo-alternatives")!.textContent).toBe("Half / double-time variants: 64 / 256 BPM");
    expect(tempo.querySelector(".musical-confidence")!.getAttribute("title")).toBe("Analysis confidence: 72%");
    expect(tempo.querySelector(".musical-confidence")!.getAttribute("data-level")).toBe("high");
    const key = container.querySelector('[data-kind="key"]') as HTMLElement;
    expect(key.querySelector("strong")!.textContent).toBe("F# minor");
    expect(key.querySelector(".musical-confidence")!.getAttribute("data-level")).toBe("low");
    expect(key.querySelector(".musical-result-secondary")!.textContent).toBe("Possible alternative: A major");
    const loop = container.querySelector('[data-kind="loop"]') as HTMLElement;
    expect(loop.querySelector(".musical-loop-metrics")!.textContent).toBe("Nearest beats: 16Grid drift: 30 ms");
    expect(loop.querySelector(".musical-loop-action")!.textContent).toBe(
      "The file length is outside the detected beat grid tolerance. Check the exact loop region in the DAW.",
    );
    expect(loop.querySelector(".musical-loop-details p")!.textContent).toBe(
      "Discontinuity 0.012; attention threshold 0.080",
    );
  });

  it("renders nothing without a musical analysis and hides ticks where no attacks were found", () => {
    const { container } = render(<MusicalInspectorView result={{ ...cleanCheck.analysis, musicalAnalysis: null }} language="en" />);
    expect(container.innerHTML).toBe("");
    const energyOnly = render(
      <MusicalInspectorView result={{ ...cleanCheck.analysis, musicalAnalysis: { ...musical, transientProfile: null } }} language="ru" />,
    ).container;
    const ticks = [...energyOnly.querySelectorAll(".musical-motion-transient")];
    expect(ticks.length).toBe(musical.energyProfile!.segments.length);
    expect(ticks.every((tick) => tick.getAttribute("data-visible") === "false")).toBe(true);
    expect(energyOnly.querySelector(".musical-motion-metrics")!.textContent).not.toContain("атаки");
  });
});
