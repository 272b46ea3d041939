import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { install_host } from "../../bridge/test_host";
import { EMPTY_STATUS_LINE } from "../../shell/statusLine";
import { ScriptedHost, type ScriptedCommands } from "../../test/scriptedCommands";
import { analysis } from "../testResults";
import type { AnalysisHistoryEntry, PathAvailability } from "../../types/records";
import { AnalysisHistoryPanel } from "./AnalysisHistoryPanel";

// The command channel is the shared scripted host behind the real bridge; answers of the path check are
// released by hand.
const host: ScriptedCommands & { checks: { paths: string[]; answer: (value: PathAvailability[]) => void }[] } = {
  calls: [],
  handlers: new Map(),
  checks: [],
};
host.handlers.set(
  "check_analysis_history_paths",
  (args) => new Promise((resolve) => host.checks.push({ paths: args.paths as string[], answer: resolve })),
);

const entry = (id: string, path: string): AnalysisHistoryEntry =>
  ({
    id,
    path,
    fileName: path.split("/").pop()!,
    format: "wav",
    targetId: "streaming",
    score: 7.3,
    status: "improve",
    createdAtMs: 1_700_000_000_000,
    analysis: analysis({ loudnessRangeLu: null }),
    fileInfo: null,
    triggeredRules: [],
    primaryRecommendationKey: null,
    exportCheck: null,
    appVersion: "1.0.0",
    scoringVersion: "technical-score-1",
  }) as AnalysisHistoryEntry;

const settle = () =>
  act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });

function panel(history: AnalysisHistoryEntry[]) {
  return (
    <AnalysisHistoryPanel
      history={history}
      language="en"
      message={EMPTY_STATUS_LINE}
      onClear={() => undefined}
      onOpen={() => undefined}
      onRepeat={() => undefined}
      onDelete={() => undefined}
      exportingEntryId={null}
      isImportingReport={false}
      onImportJson={() => undefined}
      onExportHtml={() => undefined}
      onExportJson={() => undefined}
    />
  );
}

const missingAlerts = () => document.querySelectorAll(".history-file-missing").length;

beforeEach(() => {
  host.checks = [];
  install_host(new ScriptedHost(host));
});
afterEach(() => install_host(null));

describe("AnalysisHistoryPanel", () => {
  it("an empty history shows its note, no Clear button, no comparison and asks nothing", async () => {
    render(panel([]));
    await settle();
    expect(screen.getByText("No saved checks yet")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Clear History" })).toBeNull();
    expect(document.querySelector(".history-comparison")).toBeNull();
    expect(host.checks).toEqual([]);
  });

  it("checks every path in one call, marks the missing file and ignores the answer for an older list", async () => {
    const first = [entry("b", "/m/b.wav"), entry("a", "/m/a.wav")];
    const view = render(panel(first));
    await settle();
    expect(host.checks.map((c) => c.paths)).toEqual([["/m/b.wav", "/m/a.wav"]]);
    const second = [entry("c", "/m/c.wav"), ...first];
    view.rerender(panel(second));
    await settle();
    expect(host.checks).toHaveLength(2);
    // The first list's answer arrives late and says b is gone: ignored.
    host.checks[0]!.answer([
      { path: "/m/b.wav", available: false },
      { path: "/m/a.wav", available: true },
    ]);
    await settle();
    expect(missingAlerts()).toBe(0);
    // The current answer leaves c out (unknown, treated as available) and says a is gone.
    host.checks[1]!.answer([
      { path: "/m/b.wav", available: true },
      { path: "/m/a.wav", available: false },
    ]);
    await settle();
    expect(missingAlerts()).toBe(1);
    const missing = document.querySelector(".analysis-history-entry[data-missing=true]")!;
    expect(missing.textContent).toContain("a.wav");
    expect((missing.querySelector(".analysis-history-actions button:nth-child(2)") as HTMLButtonElement).disabled).toBe(true);
    // Four measurements with their units; a missing loudness range reads "--".
    expect([...missing.querySelectorAll(".metric-value")].map((v) => v.textContent)).toEqual([
      "-13.00 LUFS",
      "-1.50 dBTP",
      "--",
      "0.50",
    ]);
    expect(screen.getByText("3 checks")).toBeTruthy();
  });
});
