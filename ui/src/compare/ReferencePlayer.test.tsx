import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { install_host } from "../bridge/test_host";
import { NavigationRequests, take_request } from "../shell/navigationRequests";
import type { ProjectLoad, ReferencePlayerProps } from "../shell/screenProps";
import { ScriptedHost, type ScriptedCommands } from "../test/scriptedCommands";
import type { PlaybackSlotId, PlaybackState } from "../types/records";
import { default_slot_state, initial_playback_state } from "./playerModel";
import { ReferencePlayer } from "./ReferencePlayer";

// The command channel is the shared scripted host behind the real bridge; the wrappers and the screen are
// the real code.
const host: ScriptedCommands & { held: (() => void)[] } = { handlers: new Map(), calls: [], held: [] };

// The requests the shell posts to the screen; each is acted on once.
const shellRequests = new NavigationRequests();

let engine: PlaybackState;

function readyPair(): PlaybackState {
  const state = initial_playback_state();
  for (const slot of ["a", "b"] as PlaybackSlotId[]) {
    state.slots[slot] = { ...default_slot_state(slot), status: "ready", loadedPath: `/music/${slot}.wav`, durationSeconds: 185, integratedLufs: -14 };
  }
  state.status = "stopped";
  return state;
}

const info = (path: string) => ({ path, fileName: path.split("/").pop(), format: "wav", bitDepth: 24, sampleRate: 48000, durationSeconds: 185 });

beforeEach(() => {
  host.calls = [];
  host.held = [];
  const fake = new ScriptedHost(host);
  fake.answers.set("window:scale_factor", () => ({ ok: 1 }));
  install_host(fake);
  engine = readyPair();
  const answer = () => structuredClone(engine);
  host.handlers = new Map<string, (args: Record<string, unknown>) => unknown>([
    ["get_playback_state", answer],
    ["inspect_audio_file", (args) => info(String(args.path))],
    ["add_recent_file", () => []],
    ["open_recent_file", (args) => ({ activePath: args.path })],
    ["load_playback_slot", (args) => {
      const slot = args.slot as PlaybackSlotId;
      engine.slots[slot] = { ...engine.slots[slot], status: "ready", loadedPath: String(args.path) };
      return answer();
    }],
    ["clear_playback_slot", (args) => {
      engine.slots[args.slot as PlaybackSlotId] = default_slot_state(args.slot as PlaybackSlotId);
      return answer();
    }],
    ["select_playback_slot", (args) => {
      engine.activeSlot = args.slot as PlaybackSlotId;
      return answer();
    }],
    ["set_playback_loudness_match_enabled", (args) => {
      engine.loudnessMatchEnabled = Boolean(args.enabled);
      return answer();
    }],
    ["set_playback_slot_volume", (args) =>
      // Volume answers are held until released by the test, so what is sent meanwhile can be watched.
      new Promise((resolve) => {
        const apply = () => {
          engine.slots[args.slot as PlaybackSlotId].volume = Number(args.volume);
          resolve(answer());
        };
        if (host.held === null) apply();
        else host.held.push(apply);
      }),
    ],
  ]);
});
afterEach(() => install_host(null));

const props = (patch: Partial<ReferencePlayerProps> = {}): ReferencePlayerProps => ({
  selectedAudioInfo: null,
  projectLoadRequest: null,
  language: "en",
  referencePlayerSettings: { trackAVolume: 1, referenceBVolume: 1, loudnessMatchEnabled: false },
  showTechnicalDetailsByDefault: true,
  isKeyboardEnabled: true,
  onAudioInfoChange: vi.fn(),
  onReferencePlayerSettingsChange: vi.fn(),
  onReferencePlayerSettingsCommit: vi.fn(),
  onStatusChange: vi.fn(),
  ...patch,
});

const settle = async () => {
  for (let i = 0; i < 10; i += 1) await act(() => Promise.resolve());
};
const releaseHeld = async () => {
  while (host.held.length > 0) {
    host.held.shift()!();
    await settle();
  }
};
const loads = () => host.calls.filter((c) => c.name === "load_playback_slot").map((c) => [c.args.slot, c.args.path]);

describe("open requests from other screens", () => {
  it("handles a new request once, and not again when the shell hands the taken request to a rebuilt screen", async () => {
    const request = shellRequests.post<ProjectLoad>({ trackPath: "/music/mix.wav", referencePath: "/music/ref.wav", mode: "masters" });
    const first = props({ projectLoadRequest: request });
    const { unmount } = render(<ReferencePlayer {...first} />);
    await settle();
    await releaseHeld();
    expect(request.taken).toBe(true);
    expect(loads()).toEqual([
      ["a", "/music/mix.wav"],
      ["b", "/music/ref.wav"],
    ]);
    expect(first.onStatusChange).toHaveBeenLastCalledWith("Project version ready in Compare: mix.wav", "info");
    unmount();

    // Back on the screen: the shell hands the same request, already taken.
    host.calls = [];
    const back = props({ projectLoadRequest: request });
    render(<ReferencePlayer {...back} />);
    await settle();
    await releaseHeld();
    expect(loads()).toEqual([]);
    expect(take_request(request)).toBe(false);
  });

  it("clears B and loads only A when the reference is the track itself", async () => {
    const request = shellRequests.post<ProjectLoad>({ trackPath: "/music/mix.wav", referencePath: "/music/mix.wav", mode: "reference" });
    render(<ReferencePlayer {...props({ projectLoadRequest: request })} />);
    await settle();
    await releaseHeld();
    expect(host.calls.some((c) => c.name === "clear_playback_slot" && c.args.slot === "b")).toBe(true);
    expect(loads()).toEqual([["a", "/music/mix.wav"]]);
  });
});

describe("a store that cannot keep the recent files", () => {
  it.each([
    ["the store cannot be written: the file is loaded, with a warning", "Storage I/O error: No space left on device (os error 28)", [["a", "/music/mix.wav"]], ["Your Track loaded, but the file will not be remembered: local app data could not be saved", "warning"]],
    ["the path itself is refused: the load fails", "Path is empty.", [], ["Your Track load failed", "danger"]],
  ])("when %s", async (_what, refusal, loaded, notice) => {
    engine = initial_playback_state();
    host.handlers.set("add_recent_file", () => {
      throw refusal;
    });
    const current = props({ selectedAudioInfo: { ...info("/music/mix.wav"), fileName: "mix.wav" } as ReferencePlayerProps["selectedAudioInfo"] });
    render(<ReferencePlayer {...current} />);
    await settle();
    await releaseHeld();
    expect(loads()).toEqual(loaded);
    expect(current.onStatusChange).toHaveBeenLastCalledWith(...notice);
  });

  it("a pair sent by a project still opens, and its closing line says the files will not be remembered", async () => {
    host.handlers.set("add_recent_file", () => {
      throw "Storage I/O error: No space left on device (os error 28)";
    });
    const request = shellRequests.post<ProjectLoad>({ trackPath: "/music/mix.wav", referencePath: "/music/ref.wav", mode: "masters" });
    const sent = props({ projectLoadRequest: request });
    render(<ReferencePlayer {...sent} />);
    await settle();
    await releaseHeld();
    expect(loads()).toEqual([
      ["a", "/music/mix.wav"],
      ["b", "/music/ref.wav"],
    ]);
    expect(sent.onStatusChange).toHaveBeenLastCalledWith(
      "Project version ready in Compare: mix.wav. The files will not be remembered: local app data could not be saved",
      "warning",
    );
  });
});

describe("slot volumes", () => {
  it("stay usable while dragged: changes coalesce to the latest, one report on release", async () => {
    const p = props();
    render(<ReferencePlayer {...p} />);
    await settle();
    await releaseHeld(); // the stored settings reach the engine at mount
    host.calls = [];
    const slider = screen.getByRole("slider", { name: "Your Track Volume" });
    for (const value of ["0.9", "0.8", "0.7", "0.6"]) fireEvent.change(slider, { target: { value } });
    await settle();
    expect((slider as HTMLInputElement).disabled).toBe(false);
    expect((slider as HTMLInputElement).value).toBe("0.6");
    const sent = () => host.calls.filter((c) => c.name === "set_playback_slot_volume").map((c) => c.args.volume);
    expect(sent()).toEqual([0.9]);
    await releaseHeld();
    expect(sent()).toEqual([0.9, 0.6]);
    expect(p.onStatusChange).not.toHaveBeenCalledWith("Your Track volume updated", "info");
    fireEvent.pointerUp(slider);
    await settle();
    expect(p.onReferencePlayerSettingsCommit).toHaveBeenCalledWith({ trackAVolume: 0.6 });
    expect(p.onStatusChange).toHaveBeenCalledTimes(1);
    expect(p.onStatusChange).toHaveBeenCalledWith("Your Track volume updated", "info");
    expect(p.onReferencePlayerSettingsChange).toHaveBeenLastCalledWith({ trackAVolume: 0.6, referenceBVolume: 1, loudnessMatchEnabled: false });
  });

  it("late copies of its own commits coming back from the settings saves are not sent to the engine again", async () => {
    const p = props();
    const view = render(<ReferencePlayer {...p} />);
    await settle();
    await releaseHeld();
    const slider = screen.getByRole("slider", { name: "Reference Volume" }) as HTMLInputElement;
    for (let press = 0; press < 10; press += 1) {
      fireEvent.change(slider, { target: { value: (Math.round(Number(slider.value) * 100 - 1) / 100).toString() } });
      fireEvent.keyUp(slider, { key: "ArrowLeft" });
      await settle();
    }
    await releaseHeld();
    expect(engine.slots.b.volume).toBe(0.9);
    host.calls = [];
    // The shell's copy of the settings comes back from its saves one answer after another, the newest last.
    for (const volume of [0.97, 0.93, 0.91, 0.9]) {
      view.rerender(<ReferencePlayer {...p} referencePlayerSettings={{ trackAVolume: 1, referenceBVolume: volume, loudnessMatchEnabled: false }} />);
      await settle();
    }
    await releaseHeld();
    expect(host.calls.filter((c) => c.name === "set_playback_slot_volume")).toEqual([]);
    expect(engine.slots.b.volume).toBe(0.9);
    // Settings that did not come from this screen still reach the engine.
    view.rerender(<ReferencePlayer {...p} referencePlayerSettings={{ trackAVolume: 0.5, referenceBVolume: 0.9, loudnessMatchEnabled: false }} />);
    await settle();
    await releaseHeld();
    expect(engine.slots.a.volume).toBe(0.5);
  });

  it("step from the shown value while the engine's answers lag: ten key presses reach 0.90 everywhere", async () => {
    const p = props();
    render(<ReferencePlayer {...p} />);
    await settle();
    await releaseHeld();
    host.calls = [];
    const slider = screen.getByRole("slider", { name: "Reference Volume" }) as HTMLInputElement;
    // What the browser does for ArrowLeft on a range: one step down from its value, then the key comes up.
    for (let press = 0; press < 10; press += 1) {
      fireEvent.change(slider, { target: { value: (Math.round(Number(slider.value) * 100 - 1) / 100).toString() } });
      fireEvent.keyUp(slider, { key: "ArrowLeft" });
      await settle();
    }
    expect(slider.value).toBe("0.9");
    expect(screen.getByText("90%")).toBeTruthy();
    const commits = vi.mocked(p.onReferencePlayerSettingsCommit).mock.calls.map(([patch]) => patch.referenceBVolume);
    expect(commits).toEqual([0.99, 0.98, 0.97, 0.96, 0.95, 0.94, 0.93, 0.92, 0.91, 0.9]);
    expect(vi.mocked(p.onStatusChange).mock.calls.filter(([text]) => text === "Reference volume updated")).toHaveLength(10);
    await releaseHeld();
    const sent = host.calls.filter((c) => c.name === "set_playback_slot_volume").map((c) => [c.args.slot, c.args.volume]);
    expect(sent).toEqual([
      ["b", 0.99],
      ["b", 0.9],
    ]);
    expect(engine.slots.b.volume).toBe(0.9);
    expect(slider.value).toBe("0.9");
    expect(p.onReferencePlayerSettingsChange).toHaveBeenLastCalledWith({ trackAVolume: 1, referenceBVolume: 0.9, loudnessMatchEnabled: false });
  });
});

describe("the playback poll", () => {
  afterEach(() => {
    vi.useRealTimers();
    document.documentElement.removeAttribute("data-page-hidden");
  });

  it("asks four times a second while shown, every 2 s while the window is covered, and at once when shown again", async () => {
    engine.status = "playing";
    engine.slots.a.positionSeconds = 10;
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
    render(<ReferencePlayer {...props()} />);
    await settle();
    const polls = () => host.calls.filter((c) => c.name === "get_playback_state").length;
    const after = async (ms: number) => {
      const before = polls();
      for (let spent = 0; spent < ms; spent += 250) {
        await act(() => vi.advanceTimersByTime(250));
        await settle();
      }
      return polls() - before;
    };
    expect(await after(1000)).toBe(4);
    document.documentElement.setAttribute("data-page-hidden", "true");
    await settle();
    expect(await after(4000)).toBe(2);
    // The engine stopped by itself while nobody looked: the screen shows it as soon as it is shown again.
    engine.status = "stopped";
    engine.slots.a.positionSeconds = 0;
    const before = polls();
    document.documentElement.removeAttribute("data-page-hidden");
    await settle();
    expect(polls() - before).toBe(1);
    expect(screen.getByRole("button", { name: "Play" })).toBeTruthy();
  });
});
