import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { install_host } from "../bridge/test_host";
import { NavigationRequests, type NavigationRequest } from "../shell/navigationRequests";
import { ScriptedHost, type ScriptedCommands } from "../test/scriptedCommands";
import type { AudioFileInfo } from "../types/records";
import { AudioIntake } from "./AudioIntake";

// The command channel, the dialog and the window drops come from the shared scripted host behind the real
// bridge; the wrappers, the error texts and the intake above it are the real code. Answers can be held
// back to order them by hand.
const host: ScriptedCommands & { dialogAnswers: (string | null | Error)[]; dialogCalls: number } = {
  calls: [],
  handlers: new Map(),
  dialogAnswers: [],
  dialogCalls: 0,
};
let fake: ScriptedHost;

function install_scripted_host(): void {
  fake = new ScriptedHost(host);
  fake.answers.set("dialog:open", () => {
    host.dialogCalls += 1;
    const answer = host.dialogAnswers.shift();
    return answer instanceof Error ? { err: answer.message } : { ok: answer ?? null };
  });
  install_host(fake);
}

/** A file drag over the window, as the shell sends it; the intake listens for it by then. */
function drop(payload: unknown): void {
  expect(fake.shellCalls("event:listen")).toContainEqual({ event: "window:drag-drop" });
  fake.emit("window:drag-drop", payload);
}

const info = (path: string): AudioFileInfo => ({
  path,
  fileName: path.split("/").pop()!,
  extension: "wav",
  format: "wav",
  formatLabel: "WAV",
  codec: "PCM",
  fileSizeBytes: 1536,
  durationSeconds: 2,
  sampleRate: 48000,
  channels: 2,
  bitDepth: 24,
  sampleFrames: 96000,
});

// The shell's requests by number: the same number is the same request, 0 is none.
const shellRequests = new NavigationRequests();
const posted = new Map<number, NavigationRequest>();
const request_of = (value: number) => {
  if (value === 0) return null;
  if (!posted.has(value)) posted.set(value, shellRequests.post());
  return posted.get(value)!;
};

function renderIntake(dialogRequest = 0) {
  const chosen: AudioFileInfo[] = [];
  const reports: string[] = [];
  const props = {
    title: "Open a track to check",
    language: "en" as const,
    onAudioInfoChange: (file: AudioFileInfo) => chosen.push(file),
    onStatusChange: (message: string) => reports.push(message),
  };
  const view = render(<AudioIntake {...props} dialogRequest={request_of(dialogRequest)} />);
  const rerender = (request: number) => view.rerender(<AudioIntake {...props} dialogRequest={request_of(request)} />);
  return { chosen, reports, rerender, unmount: view.unmount };
}

const settle = () => act(async () => {
  await new Promise((resolve) => setTimeout(resolve, 0));
});

function recentAndSession() {
  host.handlers.set("add_recent_file", (args) => [{ path: args.path, addedAtMs: 1 }]);
  host.handlers.set("open_recent_file", (args) => ({ activePath: args.path }));
}

beforeEach(() => {
  host.calls = [];
  host.handlers.clear();
  host.dialogAnswers = [];
  host.dialogCalls = 0;
  install_scripted_host();
});
afterEach(() => install_host(null));

describe("AudioIntake", { timeout: 15_000 }, () => {
  it("inspects, records and opens a chosen file, in that order, and shows its facts", async () => {
    recentAndSession();
    host.handlers.set("inspect_audio_file", (args) => info(String(args.path)));
    host.dialogAnswers.push("/music/mix.wav");
    const { chosen, reports } = renderIntake();
    fireEvent.click(screen.getByRole("button", { name: /Choose or Drop Audio File/ }));
    await settle();
    expect(host.calls.map((c) => c.name)).toEqual(["inspect_audio_file", "add_recent_file", "open_recent_file"]);
    expect(chosen.map((f) => f.path)).toEqual(["/music/mix.wav"]);
    expect(reports).toEqual(["Audio metadata loaded"]);
    expect(screen.getByRole("button", { name: /Replace Track/ })).toBeTruthy();
    // 1536 bytes read as 1.5 KB, 24 bits as "24-bit".
    expect(screen.getByText("1.5 KB")).toBeTruthy();
    expect(screen.getByText("24-bit")).toBeTruthy();
  });

  it("keeps the later of two overlapping inspections even when the earlier one answers last", async () => {
    recentAndSession();
    const pending = new Map<string, (value: AudioFileInfo) => void>();
    host.handlers.set(
      "inspect_audio_file",
      (args) => new Promise<AudioFileInfo>((resolve) => pending.set(String(args.path), resolve)),
    );
    const { chosen } = renderIntake();
    await settle();
    act(() => drop({ type: "drop", paths: ["/music/first.wav", "/music/ignored.wav"], position: { x: 0, y: 0 } }));
    act(() => drop({ type: "drop", paths: ["/music/second.wav"], position: { x: 0, y: 0 } }));
    expect([...pending.keys()]).toEqual(["/music/first.wav", "/music/second.wav"]);
    pending.get("/music/second.wav")!(info("/music/second.wav"));
    await settle();
    pending.get("/music/first.wav")!(info("/music/first.wav"));
    await settle();
    expect(chosen.map((f) => f.path)).toEqual(["/music/second.wav"]);
    expect(screen.getByText("second.wav")).toBeTruthy();
    expect(screen.queryByText("first.wav")).toBeNull();
  });

  it("opens the dialog once per new non-zero request", async () => {
    const { rerender } = renderIntake(0);
    await settle();
    expect(host.dialogCalls).toBe(0);
    rerender(3);
    await settle();
    rerender(3);
    await settle();
    expect(host.dialogCalls).toBe(1);
    rerender(4);
    await settle();
    expect(host.dialogCalls).toBe(2);
  });

  it("a screen rebuilt with a request it already served does not open the dialog again", async () => {
    const first = renderIntake(7);
    await settle();
    expect(host.dialogCalls).toBe(1);
    first.unmount();
    const again = renderIntake(7);
    await settle();
    expect(host.dialogCalls).toBe(1);
    again.rerender(8);
    await settle();
    expect(host.dialogCalls).toBe(2);
  });

  it.each([
    ["add_recent_file fails", "add_recent_file", "Audio file rejected"],
    ["open_recent_file fails", "open_recent_file", "Audio file rejected"],
    ["the backend refuses the extension", "inspect_audio_file", "Audio file rejected"],
  ])("keeps the previous file when %s", async (_name, failing, report) => {
    recentAndSession();
    host.handlers.set("inspect_audio_file", (args) => info(String(args.path)));
    host.dialogAnswers.push("/music/kept.wav", "/music/notes.txt");
    const { chosen, reports } = renderIntake();
    fireEvent.click(screen.getByRole("button", { name: /Choose or Drop Audio File/ }));
    await settle();
    host.handlers.set(failing, () => {
      throw "Unsupported audio extension 'txt'. Supported: wav, aiff, flac, mp3.";
    });
    fireEvent.click(screen.getByRole("button", { name: /Replace Track/ }));
    await settle();
    expect(chosen.map((f) => f.path)).toEqual(["/music/kept.wav"]);
    expect(reports.at(-1)).toBe(report);
    expect(screen.getByRole("status").textContent).toBe("Unsupported audio format: txt.");
    expect(screen.getByText("kept.wav")).toBeTruthy();
  });

  it.each([
    ["add_recent_file", ["inspect_audio_file", "add_recent_file"]],
    ["open_recent_file", ["inspect_audio_file", "add_recent_file", "open_recent_file"]],
  ])("takes a good file when %s cannot save the local data, and warns that it will not be remembered", async (failing, sent) => {
    recentAndSession();
    host.handlers.set("inspect_audio_file", (args) => info(String(args.path)));
    host.handlers.set(failing, () => {
      throw "Storage I/O error: Read-only file system (os error 30)";
    });
    host.dialogAnswers.push("/music/mix.wav");
    const { chosen, reports } = renderIntake();
    fireEvent.click(screen.getByRole("button", { name: /Choose or Drop Audio File/ }));
    await settle();
    expect(host.calls.map((c) => c.name)).toEqual(sent);
    expect(chosen.map((f) => f.path)).toEqual(["/music/mix.wav"]);
    const warning = "The track is open, but it will not be remembered: local app data could not be saved";
    expect(reports).toEqual([warning]);
    const status = screen.getByRole("status");
    expect([status.textContent, status.getAttribute("data-tone")]).toEqual([warning, "warning"]);
    expect(screen.getByRole("button", { name: /Replace Track/ })).toBeTruthy();

    // The next file that is remembered clears the warning.
    host.handlers.set(failing, (args) => (failing === "add_recent_file" ? [{ path: args.path, addedAtMs: 2 }] : { activePath: args.path }));
    host.dialogAnswers.push("/music/next.wav");
    fireEvent.click(screen.getByRole("button", { name: /Replace Track/ }));
    await settle();
    expect([screen.getByRole("status").textContent, screen.getByRole("status").getAttribute("data-tone")]).toEqual([
      "Audio metadata loaded",
      "success",
    ]);
  });

  it("reports a closed dialog and a dialog that cannot open, keeping the held file", async () => {
    host.dialogAnswers.push(null, new Error("No dialog answer is queued."));
    const { reports } = renderIntake();
    fireEvent.click(screen.getByRole("button", { name: /Choose or Drop Audio File/ }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: /Choose or Drop Audio File/ }));
    await settle();
    expect(reports).toEqual(["File selection cancelled", "File dialog unavailable"]);
    expect(host.calls).toEqual([]);
  });

  it("shows the drag state and inspects nothing on leave", async () => {
    renderIntake();
    await settle();
    act(() => drop({ type: "enter", paths: ["/a.wav"], position: { x: 1, y: 1 } }));
    expect(screen.getByRole("button", { name: /Release File/ }).getAttribute("data-active")).toBe("true");
    act(() => drop({ type: "leave" }));
    expect(screen.getByRole("button", { name: /Choose or Drop Audio File/ }).getAttribute("data-active")).toBe("false");
    expect(host.calls).toEqual([]);
  });
});
