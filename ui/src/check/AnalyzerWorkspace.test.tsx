import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_DESKTOP_SHELL } from "../bridge/host";
import { install_host } from "../bridge/test_host";
import type { AnalyzerSessionSnapshot } from "../shell/screenProps";
import { ScriptedHost, type ScriptedCommands } from "../test/scriptedCommands";
import type { AnalysisHistoryEntry, AudioFileInfo } from "../types/records";
import { analysis, fileInfo } from "./testResults";

// The command channel and the progress events come from the shared scripted host behind the real bridge;
// the screen, its panels, the assessment, the wrappers and the error texts are the real code. A small shell
// holds the selected file and the snapshot as AppShell does.
const host: ScriptedCommands = { calls: [], handlers: new Map() };
let fake: ScriptedHost;

/** A progress event of the backend, as the shell sends it; the screen listens for it by then. */
function progress(payload: { jobId: string; progress: number }): void {
  expect(fake.shellCalls("event:listen")).toContainEqual({ event: "analysis-progress" });
  fake.emit("analysis-progress", payload);
}

// The history panel is the real one, counted: it is the largest part of the screen to render again.
const renders = vi.hoisted(() => ({ historyPanel: 0 }));
vi.mock("./history/AnalysisHistoryPanel", async (importOriginal) => {
  const actual = await importOriginal<typeof import("./history/AnalysisHistoryPanel")>();
  const { createElement } = await import("react");
  return {
    ...actual,
    AnalysisHistoryPanel: (props: Parameters<typeof actual.AnalysisHistoryPanel>[0]) => {
      renders.historyPanel += 1;
      return createElement(actual.AnalysisHistoryPanel, props);
    },
  };
});

const { AnalyzerWorkspace } = await import("./AnalyzerWorkspace");

const track = fileInfo({ path: "/music/track.wav", fileName: "track.wav" });

function Shell({
  initial,
  kept = null,
  onReport = () => undefined,
}: {
  initial: AudioFileInfo | null;
  kept?: AnalyzerSessionSnapshot | null;
  onReport?: (message: string) => void;
}) {
  const [selected, setSelected] = useState<AudioFileInfo | null>(initial);
  const [snapshot, setSnapshot] = useState<AnalyzerSessionSnapshot | null>(kept);
  return (
    <AnalyzerWorkspace
      dialogRequest={null}
      selectedAudioInfo={selected}
      language="en"
      showTechnicalDetailsByDefault={false}
      recentRevision={0}
      sessionSnapshot={snapshot}
      onAudioInfoChange={setSelected}
      onSessionSnapshotChange={setSnapshot}
      onOpenInReference={() => undefined}
      onOpenProjects={() => undefined}
      onAnalysisComplete={() => undefined}
      onStatusChange={onReport}
    />
  );
}

const settle = () =>
  act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });

// The progress bar draws the feed's latest value in the next animation frame.
const nextFrame = () => act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));

const wait = (ms: number) =>
  act(async () => {
    await new Promise((resolve) => setTimeout(resolve, ms));
  });

beforeEach(() => {
  host.calls = [];
  host.handlers.clear();
  fake = new ScriptedHost(host);
  install_host(fake);
});
afterEach(() => install_host(null));

// The first render builds the whole results view; a loaded machine gets more than the default 5 s.
describe("AnalyzerWorkspace", { timeout: 15_000 }, () => {
  it("outside the desktop shell shows a kept check, asks for no history and refuses a new check", async () => {
    // A plain browser: no host object at all, so every command is refused by the bridge itself.
    install_host(null);
    const kept: AnalyzerSessionSnapshot = { path: track.path, targetId: "streaming", result: analysis(), historyEntry: null };
    const reports: string[] = [];
    const keptView = render(<Shell initial={track} kept={kept} onReport={(message) => reports.push(message)} />);
    await settle();
    expect(document.querySelector(".analysis-results")).not.toBeNull();
    expect(screen.getByText("No saved checks yet")).toBeTruthy();
    // Neither the history nor the progress events were asked for: either would have been refused and said so.
    expect(screen.queryByText("Check history is unavailable")).toBeNull();
    expect(reports).not.toContain("Check progress unavailable");
    keptView.unmount();

    render(<Shell initial={track} onReport={(message) => reports.push(message)} />);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Check Track" }));
    await settle();
    expect(document.querySelector(".check-results-panel .tool-message")?.textContent).toBe(NO_DESKTOP_SHELL);
    expect(reports.at(-1)).toBe("Track check failed");
    expect(document.querySelector(".analysis-results")).toBeNull();
    expect(screen.queryByText("The check finished, but its history entry could not be saved")).toBeNull();
    expect(screen.queryByText("Check history is unavailable")).toBeNull();
    expect(screen.getByText("No saved checks yet")).toBeTruthy();
  });

  it("saves the finished check and follows only its own job's progress", async () => {
    let finish: (value: unknown) => void = () => undefined;
    host.handlers.set("load_analysis_history", () => []);
    host.handlers.set("check_analysis_history_paths", (args) =>
      (args.paths as string[]).map((path) => ({ path, available: true })),
    );
    host.handlers.set("analyze_audio_file", () => new Promise((resolve) => (finish = resolve)));
    host.handlers.set("add_analysis_history_entry", (args) => [
      { ...(args.entry as object), id: "saved-1", createdAtMs: 1_700_000_000_000 } as AnalysisHistoryEntry,
    ]);
    render(<Shell initial={track} />);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Check Track" }));
    await settle();
    const jobId = host.calls.find((call) => call.name === "analyze_audio_file")!.args.jobId as string;
    expect(jobId).toMatch(/^analysis-\d+$/);
    act(() => progress({ jobId: "batch-analysis-1-0-0", progress: 0.9 }));
    await nextFrame();
    expect(screen.getByRole("progressbar").getAttribute("aria-valuenow")).toBe("0");
    act(() => progress({ jobId, progress: 0.42 }));
    await nextFrame();
    expect(screen.getByRole("progressbar").getAttribute("aria-valuenow")).toBe("42");
    finish(analysis());
    await settle();
    const saved = host.calls.find((call) => call.name === "add_analysis_history_entry")!.args.entry as AnalysisHistoryEntry;
    expect(saved).toMatchObject({ path: "/music/track.wav", targetId: "streaming", scoringVersion: "technical-score-1" });
    expect(saved).not.toHaveProperty("id");
    expect(screen.getByText("Result saved to local history")).toBeTruthy();
    expect(screen.getByText("1 checks")).toBeTruthy();
  });

  it("a check leaves the history list alone until the history changes; thousands of progress events move the bar alone", async () => {
    let finish: (value: unknown) => void = () => undefined;
    host.handlers.set("load_analysis_history", () => []);
    host.handlers.set("analyze_audio_file", () => new Promise((resolve) => (finish = resolve)));
    host.handlers.set("add_analysis_history_entry", (args) => [
      { ...(args.entry as object), id: "saved-1", createdAtMs: 1_700_000_000_000 } as AnalysisHistoryEntry,
    ]);
    render(<Shell initial={track} />);
    await settle();
    const mounted = renders.historyPanel;
    fireEvent.click(screen.getByRole("button", { name: "Check Track" }));
    await settle();
    expect(renders.historyPanel - mounted).toBe(0);
    const jobId = host.calls.find((call) => call.name === "analyze_audio_file")!.args.jobId as string;
    const bar = () => screen.getByRole("progressbar").getAttribute("aria-valuenow");
    const before = renders.historyPanel;
    // Twenty deliveries of 500 events each, as a flood of events reaches the page in chunks.
    const events = 10_000;
    expect(fake.shellCalls("event:listen")).toContainEqual({ event: "analysis-progress" });
    for (let chunk = 0; chunk < 20; chunk += 1) {
      act(() => {
        for (let i = chunk * 500 + 1; i <= (chunk + 1) * 500; i += 1) fake.emit("analysis-progress", { jobId, progress: i / events });
      });
      await nextFrame();
      expect(bar()).toBe(String(Math.round(((chunk + 1) * 500 * 100) / events)));
    }
    expect(renders.historyPanel - before).toBe(0);
    finish(analysis());
    await settle();
    expect(document.querySelector(".analysis-results")).not.toBeNull();
    expect(screen.queryByRole("progressbar")).toBeNull();
    // The saved entry is a new history: the list shows it.
    expect(renders.historyPanel - before).toBeGreaterThan(0);
    expect(screen.getByText("1 checks")).toBeTruthy();
  });

  it("a failed save keeps the result on screen and says so in the history panel", async () => {
    host.handlers.set("load_analysis_history", () => []);
    host.handlers.set("analyze_audio_file", () => analysis());
    host.handlers.set("add_analysis_history_entry", () => {
      throw "Unable to write the store.";
    });
    const reports: string[] = [];
    render(<Shell initial={track} onReport={(message) => reports.push(message)} />);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Check Track" }));
    await settle();
    expect(document.querySelector(".analysis-results")).not.toBeNull();
    const line = screen.getByText("The check finished, but its history entry could not be saved");
    // A warning, not a failure: the check itself went well.
    expect(line.closest("[data-tone]")?.getAttribute("data-tone")).toBe("warning");
    expect(reports.at(-1)).toBe("The check finished, but its history entry could not be saved");
    // The result's own export works on the kept provisional entry; its failure says why.
    fake.answers.set("dialog:save", () => ({ ok: "/read-only/report.html" }));
    host.handlers.set("save_analysis_report", () => {
      throw "Could not save report: Read-only file system (os error 30)";
    });
    fireEvent.click(screen.getByRole("button", { name: "Export Report" }));
    await settle();
    await settle();
    expect(reports.at(-1)).toBe("Could not export the report. The disk is read-only.");
  });

  it("a Cancel that reaches the backend before the check itself is asked again until the check stops", async () => {
    let rejectAnalysis: (reason: unknown) => void = () => undefined;
    const answers = [false, false, true];
    host.handlers.set("load_analysis_history", () => []);
    host.handlers.set("analyze_audio_file", () => new Promise((_resolve, reject) => (rejectAnalysis = reject)));
    host.handlers.set("cancel_audio_analysis", () => {
      const found = answers.shift() ?? true;
      if (found) queueMicrotask(() => rejectAnalysis("Audio analysis was cancelled."));
      return found;
    });
    render(<Shell initial={track} />);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Check Track" }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(document.querySelector(".check-results-panel .tool-message")?.textContent).toBe("Analysis cancelled."), {
      timeout: 10_000,
    });
    expect(host.calls.filter((call) => call.name === "cancel_audio_analysis")).toHaveLength(3);
    // Three retry pauses more: no ask after the check stopped.
    await wait(300);
    expect(host.calls.filter((call) => call.name === "cancel_audio_analysis")).toHaveLength(3);
  });

  it("a cancel answer that arrives after the cancelled analysis leaves its message on screen", async () => {
    let rejectAnalysis: (reason: unknown) => void = () => undefined;
    let answerCancel: (value: boolean) => void = () => undefined;
    host.handlers.set("load_analysis_history", () => []);
    host.handlers.set("analyze_audio_file", () => new Promise((_resolve, reject) => (rejectAnalysis = reject)));
    host.handlers.set("cancel_audio_analysis", () => new Promise<boolean>((resolve) => (answerCancel = resolve)));
    const reports: string[] = [];
    render(<Shell initial={track} onReport={(message) => reports.push(message)} />);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Check Track" }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await settle();
    rejectAnalysis("Audio analysis was cancelled.");
    await settle();
    answerCancel(true);
    await settle();
    expect(document.querySelector(".check-results-panel .tool-message")?.textContent).toBe("Analysis cancelled.");
    // A cancellation the user asked for is news, not a fault.
    expect(document.querySelector(".check-results-panel .tool-message")?.getAttribute("data-tone")).toBe("info");
    expect(reports.at(-1)).toBe("Track check cancelled");
    expect(document.querySelector(".analyzer-panel")?.getAttribute("data-stage")).toBe("ready");
    expect(screen.getByRole("button", { name: "Check Track" })).toBeTruthy();
  });
});
