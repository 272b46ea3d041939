import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { AnalysisHistoryEntry } from "../types/records";
import { MetricDeltaGrid } from "./MetricDeltaGrid";

const entry = (score: number, lufs: number, peak: number | null): Pick<AnalysisHistoryEntry, "score" | "analysis"> =>
  ({
    score,
    analysis: { integratedLufs: lufs, truePeakDbtp: peak, loudnessRangeLu: 7, stereoCorrelation: 0.5 },
  }) as unknown as Pick<AnalysisHistoryEntry, "score" | "analysis">;

describe("MetricDeltaGrid", () => {
  it.each([
    { variant: undefined, grid: ".analysis-comparison-grid", rowClass: null, marked: false },
    { variant: "analysis" as const, grid: ".analysis-comparison-grid", rowClass: null, marked: false },
    { variant: "project" as const, grid: ".project-comparison-grid", rowClass: "project-comparison-row", marked: true },
  ])("$variant: rows of both checks with the signed change", ({ variant, grid, rowClass, marked }) => {
    const { container } = render(
      <MetricDeltaGrid current={entry(7.25, -13, -0.5)} previous={entry(7, -14.04, null)} language="en" variant={variant} />,
    );
    const rows = [...container.querySelectorAll(`${grid} > div`)] as HTMLElement[];
    // The true peak is missing on one side, so its row is left out.
    expect(rows.map((row) => row.textContent)).toEqual([
      "Technical readiness7.0 → 7.3+0.3",
      "Integrated LUFS-14.0 → -13.0 LUFS+1.0 LUFS",
      "Loudness Range7.0 → 7.0 LU0.0 LU",
      "Stereo Correlation0.50 → 0.500.00",
    ]);
    expect(rows.map((row) => row.getAttribute("class"))).toEqual(rows.map(() => rowClass));
    expect(rows.map((row) => row.dataset.metric)).toEqual(
      marked ? ["score", "loudness", "dynamics", "stereo"] : rows.map(() => undefined),
    );
  });

  it("names the metrics in Russian", () => {
    const { container } = render(<MetricDeltaGrid current={entry(6, -14, -1)} previous={entry(6.5, -14, -1)} language="ru" />);
    const first = container.querySelector(".analysis-comparison-grid > div") as HTMLElement;
    expect(first.textContent).toBe("Техническая готовность6.5 → 6.0-0.5");
  });
});
