import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { install_host } from "../bridge/test_host";
import { ScriptedHost, type ScriptedCommands } from "../test/scriptedCommands";
import type { AudioFileInfo, ExportNameCheck } from "../types/records";
import { BpmTap } from "./BpmTap";
import { DelayReverbCalculator } from "./DelayReverbCalculator";
import { ExportNameBuilder } from "./ExportNameBuilder";
import { NoteFrequencyCalculator } from "./NoteFrequencyCalculator";
import { StemSetChecker } from "./StemSetChecker";

// The command channel and the dialogs are the shared scripted host behind the real bridge; the wrappers
// and the tools above it are the real code. A handler may answer with a promise held back by the test.
const host: ScriptedCommands & { audioAnswers: (string | null)[]; folderAnswers: (string | null)[] } = {
  calls: [],
  handlers: new Map(),
  audioAnswers: [],
  folderAnswers: [],
};

function install_scripted_host(): void {
  const fake = new ScriptedHost(host);
  fake.answers.set("dialog:open", (options) => ({
    ok: ((options as { directory: boolean }).directory ? host.folderAnswers : host.audioAnswers).shift() ?? null,
  }));
  install_host(fake);
}

// The rendered tests get a generous ceiling: on a busy machine rendering 32 rows can take seconds.
vi.setConfig({ testTimeout: 30_000 });

const calls = (name: string) => host.calls.filter((call) => call.name === name);

beforeEach(() => {
  host.calls = [];
  host.handlers.clear();
  host.audioAnswers = [];
  host.folderAnswers = [];
  install_scripted_host();
});

afterEach(() => {
  install_host(null);
  vi.useRealTimers();
});

describe("ExportNameBuilder destination check", () => {
  it("waits 180 ms of quiet and drops an answer that arrives after a newer change", async () => {
    vi.useFakeTimers();
    const pending: { args: Record<string, unknown>; resolve: (check: ExportNameCheck) => void }[] = [];
    host.handlers.set(
      "check_export_name_destination",
      (args) => new Promise<ExportNameCheck>((resolve) => pending.push({ args, resolve })),
    );
    host.audioAnswers.push("/music/demo.wav");
    render(<ExportNameBuilder language="en" onStatusChange={() => undefined} />);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Choose Source File" }));
    });
    expect(screen.getByText("Checking destination name")).toBeTruthy();
    await act(async () => {
      vi.advanceTimersByTime(179);
    });
    expect(pending).toHaveLength(0);
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(pending.map((entry) => entry.args.fileName)).toEqual(["demo - Master.wav"]);

    // The version changes while the first check is still out.
    await act(async () => {
      fireEvent.change(screen.getByLabelText("Version"), { target: { value: "Radio" } });
      vi.advanceTimersByTime(180);
    });
    expect(pending.map((entry) => entry.args.fileName)).toEqual(["demo - Master.wav", "demo - Radio.wav"]);
    const check = (fileName: string, conflict: boolean): ExportNameCheck => ({
      sourcePath: "/music/demo.wav",
      destinationPath: `/music/${fileName}`,
      conflict,
      samePath: false,
    });
    // The stale answer reports a conflict; it must not reach the state line.
    await act(async () => {
      pending[0]!.resolve(check("demo - Master.wav", true));
    });
    expect(screen.getByText("Checking destination name")).toBeTruthy();
    await act(async () => {
      pending[1]!.resolve(check("demo - Radio.wav", false));
    });
    expect(screen.getByText("The destination name is available")).toBeTruthy();
    expect(screen.queryByText("A file with this name already exists. Nothing was overwritten.")).toBeNull();
  });
});

describe("ExportNameBuilder tempo", () => {
  it("builds without an invalid tempo and blocks the rename, but still copies", async () => {
    host.handlers.set("check_export_name_destination", (args) => ({
      sourcePath: args.sourcePath,
      destinationPath: `/music/${String(args.fileName)}`,
      conflict: false,
      samePath: false,
    }));
    host.audioAnswers.push("C:\\Music\\demo.WAV");
    const statuses: string[] = [];
    render(<ExportNameBuilder language="en" onStatusChange={(text) => statuses.push(text)} />);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Choose Source File" }));
    });
    expect((screen.getByLabelText("Track title") as HTMLInputElement).value).toBe("demo");
    expect((screen.getByLabelText("Format") as HTMLSelectElement).value).toBe("wav");
    fireEvent.click(screen.getByLabelText("Allow renaming this selected source file"));
    await act(async () => {
      fireEvent.change(screen.getByLabelText("BPM, optional"), { target: { value: "127.5" } });
      await new Promise((resolve) => setTimeout(resolve, 250));
    });
    expect(screen.getByText("demo - Master - 128 BPM.wav")).toBeTruthy();
    const rename = screen.getByRole("button", { name: "Rename Selected File" }) as HTMLButtonElement;
    expect(rename.disabled).toBe(false);
    await act(async () => {
      fireEvent.change(screen.getByLabelText("BPM, optional"), { target: { value: "19" } });
      await new Promise((resolve) => setTimeout(resolve, 250));
    });
    expect(screen.getByRole("alert").textContent).toBe("BPM must be empty or between 20 and 400.");
    expect(screen.getByText("demo - Master.wav")).toBeTruthy();
    expect(rename.disabled).toBe(true);
    // The test page has no clipboard writer, so the copy reports its failure.
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Copy Name" }));
    });
    expect(statuses).toEqual(["Selected: demo.WAV", "Could not copy to the clipboard"]);
  });
});

describe("BpmTap keyboard", () => {
  it("taps on Space and Enter but lets a focused reset button reset", () => {
    const statuses: string[] = [];
    render(<BpmTap language="en" isKeyboardEnabled onStatusChange={(text) => statuses.push(text)} />);
    let clock = 1000;
    const now = vi.spyOn(performance, "now").mockImplementation(() => clock);
    act(() => {
      fireEvent.keyDown(document.body, { key: " ", code: "Space" });
    });
    clock = 1500;
    act(() => {
      fireEvent.keyDown(document.body, { key: "Enter", code: "Enter" });
    });
    expect(screen.getByText("120.0")).toBeTruthy();
    const reset = screen.getByRole("button", { name: "Reset · Esc" });
    reset.focus();
    clock = 2000;
    act(() => {
      // The window listener leaves a focused button alone: no third tap...
      fireEvent.keyDown(reset, { key: " ", code: "Space" });
    });
    expect(screen.getByText("Taps").nextSibling?.textContent).toBe("2");
    act(() => {
      // ...its own activation (the click Space gives a button) resets.
      fireEvent.click(reset);
    });
    expect(screen.getByText("BPM Tap ready")).toBeTruthy();
    expect(screen.getByRole("status").textContent).toBe("BPM Tap ready");
    expect(statuses).toEqual(["BPM Tap ready", "Waiting for second tap", "120.0 BPM", "BPM Tap ready"]);
    now.mockRestore();
  });

  it("ignores held keys, typing and a disabled keyboard", () => {
    const { rerender } = render(<BpmTap language="en" isKeyboardEnabled onStatusChange={() => undefined} />);
    const input = document.createElement("input");
    document.body.append(input);
    act(() => {
      fireEvent.keyDown(document.body, { key: " ", code: "Space", repeat: true });
      fireEvent.keyDown(input, { key: " ", code: "Space" });
    });
    rerender(<BpmTap language="en" isKeyboardEnabled={false} onStatusChange={() => undefined} />);
    act(() => {
      fireEvent.keyDown(document.body, { key: " ", code: "Space" });
    });
    expect(screen.getByRole("status").textContent).toBe("BPM Tap ready");
    input.remove();
  });
});

describe("StemSetChecker", () => {
  const info = (path: string): AudioFileInfo => ({
    path,
    fileName: path.split("/").pop()!,
    extension: "wav",
    format: "wav",
    formatLabel: "WAV",
    codec: "PCM",
    fileSizeBytes: 1000,
    durationSeconds: 2,
    sampleRate: 48000,
    channels: 2,
    bitDepth: 24,
    sampleFrames: 96000,
  });
  const folder = (count: number) => ({
    folderPath: "/stems",
    files: Array.from({ length: count }, (_, i) => ({
      path: `/stems/s${String(i).padStart(2, "0")}.wav`,
      fileName: `s${String(i).padStart(2, "0")}.wav`,
      extension: "wav",
      fileSizeBytes: 1000,
    })),
    supportedCount: count,
    unsupportedCount: 1,
    skippedCount: 0,
    truncated: false,
  });

  it("checks the first 32 of 40 files and says so", async () => {
    host.folderAnswers.push("/stems");
    host.handlers.set("scan_audio_folder", () => folder(40));
    host.handlers.set("inspect_audio_file", (args) => info(String(args.path)));
    host.handlers.set("analyze_audio_file", () => ({ issueMarkers: [] }));
    render(<StemSetChecker language="en" onStatusChange={() => undefined} />);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Choose Stem Folder" }));
    });
    expect(screen.getByText("The check is limited to the first 32 supported files.")).toBeTruthy();
    expect(screen.getByText("Files: 32")).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Check Stem Set" }));
    });
    expect(calls("inspect_audio_file")).toHaveLength(32);
    expect(calls("analyze_audio_file").map((call) => call.args.jobId)).toEqual(
      Array.from({ length: 32 }, (_, i) => expect.stringMatching(new RegExp(`^stem-set-\\d+-0-${i}$`))),
    );
    expect(screen.getByText("Technical parameters match")).toBeTruthy();
    expect(screen.getAllByText("Matches baseline")).toHaveLength(32);
  });

  it("cancels during the analysis: the analysed file checked, the rest cancelled, the verdict incomplete", async () => {
    host.folderAnswers.push("/stems");
    host.handlers.set("scan_audio_folder", () => folder(3));
    host.handlers.set("inspect_audio_file", (args) => info(String(args.path)));
    let release: ((value: unknown) => void) | null = null;
    let rejectRunning: ((reason: unknown) => void) | null = null;
    host.handlers.set("analyze_audio_file", (args) =>
      String(args.path).endsWith("s00.wav")
        ? { issueMarkers: [] }
        : new Promise((resolve, reject) => {
            release = resolve;
            rejectRunning = reject;
          }),
    );
    host.handlers.set("cancel_audio_analysis", () => {
      rejectRunning?.("Analysis cancelled.");
      return true;
    });
    const statuses: string[] = [];
    render(<StemSetChecker language="en" onStatusChange={(text) => statuses.push(text)} />);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Choose Stem Folder" }));
    });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Check Stem Set" }));
    });
    expect(release).not.toBeNull();
    expect(screen.getByText("Checking boundaries")).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Cancel Check" }));
    });
    expect(calls("cancel_audio_analysis").map((call) => call.args.jobId)).toEqual([expect.stringMatching(/^stem-set-\d+-0-1$/)]);
    expect(calls("analyze_audio_file")).toHaveLength(2);
    const rows = screen.getAllByRole("row").slice(1);
    expect(rows.map((row) => row.getAttribute("data-status"))).toEqual(["success", "cancelled", "cancelled"]);
    expect(screen.getByText("Check is incomplete")).toBeTruthy();
    expect(statuses.slice(-2)).toEqual(["Cancelling stem set check", "Stem set check cancelled"]);
  });

  it("draws its status line in the tone of what it says, the toast in the same tone", async () => {
    host.folderAnswers.push("/stems", "/gone");
    let scans = 0;
    host.handlers.set("scan_audio_folder", () => {
      scans += 1;
      if (scans === 2) throw "Could not read folder: No such file or directory (os error 2)";
      return folder(2);
    });
    host.handlers.set("inspect_audio_file", (args) => info(String(args.path)));
    host.handlers.set("analyze_audio_file", () => ({ issueMarkers: [] }));
    const toasts: [string, string | undefined][] = [];
    const { container } = render(<StemSetChecker language="en" onStatusChange={(text, tone) => toasts.push([text, tone])} />);
    const line = () => container.querySelector(".stem-actions .tool-message")!;
    const shown = () => [line().textContent, line().getAttribute("data-tone")];
    expect(shown()).toEqual(["Stem set check ready", "info"]);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Choose Stem Folder" }));
    });
    expect(shown()).toEqual(["Ready to check 2 files", "success"]);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Check Stem Set" }));
    });
    expect(shown()).toEqual(["Stem set check complete", "success"]);
    expect(toasts.slice(-2)).toEqual([
      ["Stem set check started", "info"],
      ["Stem set check complete", "success"],
    ]);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Change Folder" }));
    });
    expect(line().getAttribute("data-tone")).toBe("danger");
    expect(toasts.at(-1)?.[1]).toBe("danger");
  });

  it("cancels the running job when the panel closes", async () => {
    host.folderAnswers.push("/stems");
    host.handlers.set("scan_audio_folder", () => folder(2));
    host.handlers.set("inspect_audio_file", (args) => info(String(args.path)));
    host.handlers.set("analyze_audio_file", () => new Promise(() => undefined));
    host.handlers.set("cancel_audio_analysis", () => true);
    const view = render(<StemSetChecker language="en" onStatusChange={() => undefined} />);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Choose Stem Folder" }));
    });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Check Stem Set" }));
    });
    view.unmount();
    expect(calls("cancel_audio_analysis").map((call) => call.args.jobId)).toEqual([expect.stringMatching(/^stem-set-\d+-0-0$/)]);
  });
});

describe("refused tool fields", () => {
  /** The texts of the elements a field names as its description. */
  const description = (field: HTMLElement) =>
    (field.getAttribute("aria-describedby") ?? "")
      .split(" ")
      .filter((id) => id !== "")
      .map((id) => document.getElementById(id)?.textContent ?? "")
      .join(" ");

  it.each([
    { tool: "export name", view: <ExportNameBuilder language="en" onStatusChange={() => undefined} />, field: "BPM, optional", value: "19", message: /^BPM must be empty or between 20 and 400\.$/ },
    { tool: "delay", view: <DelayReverbCalculator language="en" onStatusChange={() => undefined} />, field: "BPM", value: "0", message: /^Enter a BPM from \S+ to \S+\.$/ },
    { tool: "note reference", view: <NoteFrequencyCalculator language="en" onStatusChange={() => undefined} />, field: "A4 reference, Hz", value: "1", message: /^Set A4 from \S+ to \S+ Hz\.$/ },
    { tool: "note sound speed", view: <NoteFrequencyCalculator language="en" onStatusChange={() => undefined} />, field: "Speed of sound, m/s", value: "1", message: /^Set the speed of sound from \S+ to \S+ m\/s\.$/ },
  ])("marks the $tool field invalid and described by its message, and clears both once it is valid", async ({ view, field: label, value, message }) => {
    render(view);
    const field = screen.getByLabelText(label) as HTMLInputElement;
    const valid = field.value;
    expect(field.getAttribute("aria-describedby")).toBeNull();
    await act(async () => {
      fireEvent.change(field, { target: { value } });
      await new Promise((resolve) => setTimeout(resolve, 250));
    });
    expect(field.getAttribute("aria-invalid")).toBe("true");
    expect(description(field)).toMatch(message);
    await act(async () => {
      fireEvent.change(field, { target: { value: valid === "" ? "120" : valid } });
      await new Promise((resolve) => setTimeout(resolve, 250));
    });
    expect(field.getAttribute("aria-invalid")).toBe("false");
    expect(field.getAttribute("aria-describedby")).toBeNull();
  });
});
