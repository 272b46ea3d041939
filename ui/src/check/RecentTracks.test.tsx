import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { install_host } from "../bridge/test_host";
import { ScriptedHost, type ScriptedCommands } from "../test/scriptedCommands";
import type { AudioFileInfo } from "../types/records";
import { RecentTracks } from "./RecentTracks";
import { fileInfo } from "./testResults";

// The command channel is the shared scripted host behind the real bridge; the wrappers, the error texts
// and the component are real.
const host: ScriptedCommands = { calls: [], handlers: new Map() };

const settle = () =>
  act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });

const recent = (...paths: string[]) => paths.map((path, i) => ({ path, addedAtMs: 100 - i }));

function renderRecent(revision = 0) {
  const opened: AudioFileInfo[] = [];
  const reports: string[] = [];
  const props = {
    language: "en" as const,
    onAudioInfoChange: (info: AudioFileInfo) => opened.push(info),
    onStatusChange: (message: string) => reports.push(message),
  };
  const view = render(<RecentTracks {...props} revision={revision} />);
  return { opened, reports, rerender: (next: number) => view.rerender(<RecentTracks {...props} revision={next} />) };
}

beforeEach(() => {
  host.calls = [];
  host.handlers.clear();
  install_host(new ScriptedHost(host));
});
afterEach(() => install_host(null));

describe("RecentTracks", () => {
  it("offers the four newest files by name and opens one without reordering the list", async () => {
    host.handlers.set("load_recent_files", () =>
      recent("/m/e.wav", "C:\\mixes\\d.flac", "/m/c.mp3", "/m/b.wav", "/m/a.wav"),
    );
    host.handlers.set("inspect_audio_file", (args) => fileInfo({ path: String(args.path), fileName: "c.mp3" }));
    host.handlers.set("open_recent_file", (args) => ({ activePath: args.path }));
    const { opened, reports } = renderRecent();
    await settle();
    const buttons = screen.getAllByRole("button");
    expect(buttons.map((b) => b.querySelector("strong")?.textContent)).toEqual(["e.wav", "d.flac", "c.mp3", "b.wav"]);
    expect(buttons[1]!.getAttribute("title")).toBe("C:\\mixes\\d.flac");
    fireEvent.click(buttons[2]!);
    await settle();
    expect(host.calls.map((c) => c.name)).toEqual(["load_recent_files", "inspect_audio_file", "open_recent_file"]);
    expect(opened.map((f) => f.path)).toEqual(["/m/c.mp3"]);
    expect(reports).toEqual(["Recent file opened"]);
  });

  it("reports a moved file and reloads only on a new revision", async () => {
    host.handlers.set("load_recent_files", () => recent("/m/moved.wav"));
    host.handlers.set("inspect_audio_file", () => {
      throw "Recent file is unavailable: /m/moved.wav";
    });
    const { opened, reports, rerender } = renderRecent(1);
    await settle();
    fireEvent.click(screen.getByRole("button"));
    await settle();
    expect(opened).toEqual([]);
    expect(reports).toEqual(["File is unavailable or was moved."]);
    expect(host.calls.filter((c) => c.name === "load_recent_files")).toHaveLength(1);
    rerender(2);
    await settle();
    expect(host.calls.filter((c) => c.name === "load_recent_files")).toHaveLength(2);
  });

  it.each([
    ["a store that cannot be written opens the track and warns", "Storage I/O error: Permission denied (os error 13)", ["/m/a.wav"], ["The track is open, but it will not be remembered: local app data could not be saved"]],
    ["a file gone since its inspection is refused", "Recent file is unavailable or was moved: /m/a.wav", [], ["File is unavailable or was moved."]],
  ])("when the session's file cannot be opened: %s", async (_name, refusal, openedPaths, said) => {
    host.handlers.set("load_recent_files", () => recent("/m/a.wav"));
    host.handlers.set("inspect_audio_file", (args) => fileInfo({ path: String(args.path), fileName: "a.wav" }));
    host.handlers.set("open_recent_file", () => {
      throw refusal;
    });
    const { opened, reports } = renderRecent();
    await settle();
    fireEvent.click(screen.getByRole("button"));
    await settle();
    expect(opened.map((f) => f.path)).toEqual(openedPaths);
    expect(reports).toEqual(said);
  });

  it.each([
    ["an empty list", () => []],
    [
      "a failed load",
      () => {
        throw "Unable to read the store.";
      },
    ],
  ])("renders nothing for %s", async (_name, answer) => {
    host.handlers.set("load_recent_files", answer);
    const view = render(<RecentTracks language="en" revision={0} onAudioInfoChange={() => undefined} onStatusChange={() => undefined} />);
    await settle();
    expect(view.container.innerHTML).toBe("");
  });
});
