import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { install_host } from "../bridge/test_host";
import { ScriptedHost, type ScriptedCommands } from "../test/scriptedCommands";
import type { AppSettings } from "../types/records";
import { AppShell } from "./AppShell";
import { NotesAutosave } from "./notesAutosave";

// The command channel and the window's close requests come from the shared scripted host behind the real
// bridge; everything above it (wrappers, error texts, shell, savers) is the real code.
const host: ScriptedCommands = { calls: [], handlers: new Map() };
let fake: ScriptedHost;

const storedSettings = (patch: Partial<AppSettings> = {}): AppSettings => ({
  language: "en",
  activeSection: "analyzer",
  interfaceDensity: "comfortable",
  reduceMotion: false,
  showTechnicalDetailsByDefault: false,
  onboardingVersion: 5,
  referencePlayer: { trackAVolume: 1, referenceBVolume: 1, loudnessMatchEnabled: false },
  ...patch,
});

let stored: Record<string, unknown>;

function backend(settings: object, activePath: string | null = null) {
  stored = settings as Record<string, unknown>;
  host.handlers.set("load_settings", () => stored);
  host.handlers.set("save_settings", (args) => {
    stored = args.settings as Record<string, unknown>;
    return stored;
  });
  host.handlers.set("load_current_session", () => ({ activePath }));
  host.handlers.set("clear_current_session", () => ({ activePath: null }));
  // Start loads the latest work for its continue card.
  host.handlers.set("load_track_projects", () => []);
  host.handlers.set("load_analysis_history", () => []);
  host.handlers.set("inspect_audio_file", (args) => ({
    path: args.path,
    fileName: String(args.path).split("/").pop(),
  }));
}

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

const title = () => document.getElementById("workspace-title")?.textContent;

const saves = () => host.calls.filter((call) => call.name === "save_settings").map((call) => call.args.settings as AppSettings);

beforeEach(() => {
  vi.useFakeTimers();
  document.documentElement.lang = "";
  host.handlers.clear();
  host.calls = [];
  fake = new ScriptedHost(host);
  install_host(fake);
});

afterEach(() => {
  vi.useRealTimers();
  install_host(null);
});

describe("start-up", () => {
  it("shows Start in Russian until the settings arrive, then in their language, the page language with it", async () => {
    backend(storedSettings());
    render(<AppShell />);
    expect(title()).toBe("Начать");
    expect(document.documentElement.lang).toBe("ru");
    await settle();
    expect(title()).toBe("Start");
    expect(document.documentElement.lang).toBe("en");
    expect(screen.getByRole("main").getAttribute("data-section")).toBe("home");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("reads a stored 'recent' section as Track Check, writes it back, still opens Start and offers the welcome", async () => {
    const legacy: Record<string, unknown> = { ...storedSettings({ activeSection: "recent" }) };
    delete legacy.onboardingVersion;
    backend(legacy);
    render(<AppShell />);
    await settle();
    expect(saves()).toHaveLength(1);
    expect(saves()[0].activeSection).toBe("analyzer");
    expect(saves()[0].onboardingVersion).toBe(0);
    expect(title()).toBe("Start");
    const welcome = screen.getByRole("dialog", { name: "Start with a track, not with settings" });
    expect(document.activeElement?.textContent).toBe("Check my first track");
    expect(document.querySelector(".sidebar")?.hasAttribute("inert")).toBe(true);

    fireEvent.click(within(welcome).getByRole("button", { name: "Skip for now" }));
    await settle();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(saves().at(-1)?.onboardingVersion).toBe(5);
  });

  it("keeps the defaults when loading fails and offers the welcome", async () => {
    render(<AppShell />);
    await settle();
    expect(title()).toBe("Начать");
    expect(screen.getByRole("dialog", { name: "Начните с трека, а не с настроек" })).toBeTruthy();
    expect(document.querySelector(".ui-toast")).toBeNull();
  });

  it("restores the current file with a toast, and shows nothing when it is gone", async () => {
    backend(storedSettings(), "/music/mix.wav");
    const { unmount } = render(<AppShell />);
    await settle();
    expect(screen.getByRole("status").textContent).toContain("Restored: mix.wav");
    unmount();

    backend(storedSettings(), "/music/gone.wav");
    host.handlers.set("inspect_audio_file", () => {
      throw "Audio file is unavailable or was moved: /music/gone.wav";
    });
    render(<AppShell />);
    await settle();
    expect(document.querySelector(".ui-toast")).toBeNull();
  });
});

describe("navigation and toasts", () => {
  it("stores the shown section, except Start, and closes the toast on navigation", async () => {
    backend(storedSettings({ activeSection: "analyzer" }), "/music/mix.wav");
    render(<AppShell />);
    await settle();
    expect(document.querySelector(".ui-toast")).not.toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Projects" }));
    await settle();
    expect(document.querySelector(".ui-toast")).toBeNull();
    expect(title()).toBe("Projects");
    expect(screen.getByRole("button", { name: "Projects" }).getAttribute("aria-current")).toBe("page");
    expect(saves().at(-1)?.activeSection).toBe("projects");
    const count = saves().length;
    fireEvent.click(screen.getByRole("button", { name: "Start" }));
    await settle();
    expect(saves()).toHaveLength(count);
  });

  it("holds a click made before the stored settings arrive and lays it over them", async () => {
    backend(storedSettings({ interfaceDensity: "compact", activeSection: "reference" }));
    let answer: (value: unknown) => void = () => undefined;
    host.handlers.set("load_settings", () => new Promise((resolve) => (answer = resolve)));
    render(<AppShell />);
    await settle();
    // The defaults are shown (Russian) until the record arrives.
    fireEvent.click(screen.getByRole("button", { name: "Проекты" }));
    await settle(1000);
    expect(saves()).toEqual([]);
    answer(stored);
    await settle();
    expect(saves()).toEqual([storedSettings({ interfaceDensity: "compact", activeSection: "projects" })]);
    expect(stored).toEqual(storedSettings({ interfaceDensity: "compact", activeSection: "projects" }));
  });

  it("closes a success toast after 4.2 s, a danger toast after 6 s, and a newer toast starts its own time", async () => {
    backend(storedSettings(), "/music/mix.wav");
    host.handlers.set("clear_current_session", () => {
      throw "Storage I/O error: disk full";
    });
    render(<AppShell />);
    await settle();
    await settle(4199);
    expect(document.querySelector(".ui-toast")).not.toBeNull();
    await settle(1);
    expect(document.querySelector(".ui-toast")).toBeNull();

    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "clear" } });
    fireEvent.keyDown(window, { key: "Enter" });
    await settle();
    expect(screen.getByRole("alert").textContent).toContain("Could not read or save local app data.");
    await settle(3000);
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "tap" } });
    fireEvent.keyDown(window, { key: "Enter" });
    await settle();
    // The tap tool reports its ready line as the section opens; that toast starts its own time.
    expect(document.querySelector(".ui-toast")?.textContent).toContain("BPM Tap ready");
    await settle(3500); // past the danger toast's end, within the new one's
    expect(document.querySelector(".ui-toast")).not.toBeNull();
    await settle(700);
    expect(document.querySelector(".ui-toast")).toBeNull();
  });
});

describe("command palette", () => {
  async function openPalette() {
    backend(storedSettings());
    render(<AppShell />);
    await settle();
    const trigger = screen.getByRole("button", { name: "Open commands (⌘ K)" });
    trigger.focus();
    fireEvent.keyDown(window, { key: "K", ctrlKey: true });
    await settle();
    return trigger;
  }

  const options = () => screen.queryAllByRole("option").map((option) => option.querySelector(".command-title")?.textContent);

  it("opens on Ctrl+K with all twelve commands and the search focused, and filters by keywords", async () => {
    await openPalette();
    const search = screen.getByRole("combobox", { name: "Search commands" });
    expect(document.activeElement).toBe(search);
    expect(options()).toHaveLength(12);
    fireEvent.change(search, { target: { value: " RMS " } });
    expect(options()).toEqual(["Check Track"]);
    fireEvent.change(search, { target: { value: "а б" } });
    expect(options()).toEqual(["Open Compare"]);
    fireEvent.change(search, { target: { value: "open" } });
    expect(options()[0]).toBe("Open Start");
    // the name and its shortcut are heard apart
    expect(screen.getAllByRole("option")[0].textContent).toBe("Open Start, S");
    expect(screen.getAllByRole("option")[0].getAttribute("aria-selected")).toBe("true");
    expect(search.getAttribute("aria-activedescendant")).toBe(screen.getAllByRole("option")[0].id);
  });

  it("shows No commands for a query that matches nothing, and Enter then does nothing", async () => {
    await openPalette();
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "zzz" } });
    expect(screen.getByText("No commands").getAttribute("role")).toBe("status");
    fireEvent.keyDown(window, { key: "Enter" });
    await settle();
    expect(screen.getByRole("dialog", { name: "Command Palette" })).toBeTruthy();
    expect(title()).toBe("Start");
  });

  it("wraps the active entry with the arrows and runs it with Enter", async () => {
    await openPalette();
    fireEvent.keyDown(window, { key: "ArrowUp" });
    const last = screen.getAllByRole("option")[11];
    expect(last.getAttribute("data-active")).toBe("true");
    fireEvent.keyDown(window, { key: "ArrowDown" });
    expect(screen.getAllByRole("option")[0].getAttribute("data-active")).toBe("true");
    fireEvent.keyDown(window, { key: "ArrowUp" });
    fireEvent.keyDown(window, { key: "ArrowUp" });
    fireEvent.keyDown(window, { key: "Enter" }); // "Open Settings"
    await settle();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(title()).toBe("Settings");
    expect(screen.getByRole("status").textContent).toContain("Open Settings");
  });

  it("stays open on a second Ctrl+K, closes on Escape and gives the focus back", async () => {
    const trigger = await openPalette();
    fireEvent.keyDown(window, { key: "k", metaKey: true });
    await settle();
    expect(screen.getByRole("dialog", { name: "Command Palette" })).toBeTruthy();
    expect(document.querySelector(".workspace")?.getAttribute("aria-hidden")).toBe("true");
    fireEvent.keyDown(window, { key: "Escape" });
    await settle();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });

  it("closes on a press outside and runs an entry on click", async () => {
    await openPalette();
    fireEvent.mouseDown(document.querySelector(".command-overlay")!);
    await settle();
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await settle();
    const compare = screen.getAllByRole("option").find((option) => option.textContent?.includes("Open Compare"))!;
    fireEvent.mouseMove(compare);
    expect(compare.getAttribute("data-active")).toBe("true");
    fireEvent.click(compare);
    await settle();
    expect(title()).toBe("Compare");
  });

  it("clears the current session", async () => {
    backend(storedSettings(), "/music/mix.wav");
    render(<AppShell />);
    await settle();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "session" } });
    fireEvent.keyDown(window, { key: "Enter" });
    await settle();
    expect(host.calls.some((call) => call.name === "clear_current_session")).toBe(true);
    expect(screen.getByRole("status").textContent).toContain("Current session cleared");
  });

  it("ignores Ctrl+K while the welcome is shown", async () => {
    backend(storedSettings({ onboardingVersion: 0 }));
    render(<AppShell />);
    await settle();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await settle();
    expect(screen.queryByRole("dialog", { name: "Command Palette" })).toBeNull();
    expect((screen.getByRole("button", { name: "Open commands (⌘ K)", hidden: true }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe("settings screen", () => {
  async function openSettings(patch: Partial<AppSettings> = {}) {
    backend(storedSettings({ activeSection: "settings", ...patch }));
    render(<AppShell />);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    await settle();
  }

  it("switches the language and the page language at once, before the save answers", async () => {
    await openSettings();
    let release!: (value: unknown) => void;
    host.handlers.set("save_settings", (args) => new Promise((resolve) => (release = () => resolve(args.settings))));
    expect(document.documentElement.lang).toBe("en");
    fireEvent.click(screen.getByRole("button", { name: "Russian" }));
    expect(title()).toBe("Настройки");
    expect(document.documentElement.lang).toBe("ru");
    expect(screen.getByRole("button", { name: "Русский" }).getAttribute("aria-pressed")).toBe("true");
    expect(document.querySelector(".settings-panel")?.getAttribute("aria-busy")).toBe("true");
    release(undefined);
    await settle();
    expect(document.querySelector(".settings-panel")?.getAttribute("aria-busy")).toBe("false");
    expect(saves().at(-1)?.language).toBe("ru");
  });

  it("writes density and motion onto the frame", async () => {
    await openSettings();
    const frame = screen.getByRole("main");
    fireEvent.click(screen.getByRole("button", { name: "Compact" }));
    expect(frame.getAttribute("data-density")).toBe("compact");
    fireEvent.click(screen.getByRole("checkbox", { name: "Reduce motion" }));
    expect(frame.getAttribute("data-reduce-motion")).toBe("true");
    await settle();
    expect(saves().at(-1)).toMatchObject({ interfaceDensity: "compact", reduceMotion: true });
  });

  it("keeps the choice and shows the error when the save fails", async () => {
    await openSettings();
    host.handlers.set("save_settings", () => {
      throw "Storage I/O error: read-only file system";
    });
    fireEvent.click(screen.getByRole("checkbox", { name: "Open technical data by default" }));
    await settle();
    expect(document.querySelector(".settings-save-error")?.textContent).toBe("Could not read or save local app data.");
    expect(screen.getByRole("alert").textContent).toContain("Settings save failed");
    expect((screen.getByRole("checkbox", { name: "Open technical data by default" }) as HTMLInputElement).checked).toBe(true);
  });

  it("only the answer to the latest change updates the draft; an earlier failure arriving late shows nothing", async () => {
    await openSettings();
    const pending: { resolve(value: unknown): void; reject(reason: unknown): void; settings: AppSettings }[] = [];
    host.handlers.set(
      "save_settings",
      (args) => new Promise((resolve, reject) => pending.push({ resolve, reject, settings: args.settings as AppSettings })),
    );
    fireEvent.click(screen.getByRole("button", { name: "Compact" }));
    fireEvent.click(screen.getByRole("button", { name: "Comfortable" }));
    pending[0].reject("Storage I/O error: busy");
    await settle();
    expect(document.querySelector(".settings-save-error")).toBeNull();
    pending[1].resolve(pending[1].settings);
    await settle();
    expect(screen.getByRole("button", { name: "Comfortable" }).getAttribute("aria-pressed")).toBe("true");
    expect(document.querySelector(".settings-save-error")).toBeNull();
  });

  it("a settings answer arriving after the user went on leaves the screen they went to", async () => {
    await openSettings();
    let answer: ((value: unknown) => void) | null = null;
    let sent: AppSettings | null = null;
    host.handlers.set("save_settings", (args) => {
      if (!answer) sent = args.settings as AppSettings;
      return new Promise((resolve) => (answer ??= resolve));
    });
    fireEvent.click(screen.getByRole("button", { name: "Compact" }));
    fireEvent.click(screen.getByRole("button", { name: "Projects" }));
    await settle();
    expect(title()).toBe("Projects");
    answer!(sent);
    await settle();
    expect(title()).toBe("Projects");
    expect(document.querySelector(".app-shell")?.getAttribute("data-density")).toBe("compact");
    await settle(300);
    expect(saves().at(-1)).toMatchObject({ activeSection: "projects", interfaceDensity: "compact" });
  });

  it("replays the introduction and gives the focus back when it closes", async () => {
    await openSettings();
    const replay = screen.getByRole("button", { name: "Repeat introduction" });
    replay.focus();
    fireEvent.click(replay);
    await settle();
    const welcome = screen.getByRole("dialog", { name: "Start with a track, not with settings" });
    fireEvent.keyDown(window, { key: "Escape" });
    await settle(20);
    expect(welcome.isConnected).toBe(false);
    expect(title()).toBe("Start");
  });
});

describe("tours", () => {
  it("keeps Tab inside the welcome and centres a step whose anchor is missing", async () => {
    backend(storedSettings({ onboardingVersion: 0 }));
    render(<AppShell />);
    await settle();
    const welcome = screen.getByRole("dialog", { name: "Start with a track, not with settings" });
    const buttons = within(welcome).getAllByRole("button");
    buttons.at(-1)!.focus();
    fireEvent.keyDown(window, { key: "Tab" });
    expect(document.activeElement).toBe(buttons[0]);
    fireEvent.keyDown(window, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(buttons.at(-1));

    // The first step points at Start's check card; without that anchor the step sits in the middle.
    document.querySelector('[data-tour="start-check"]')?.removeAttribute("data-tour");
    fireEvent.click(within(welcome).getByRole("button", { name: "Check my first track" }));
    await settle(20);
    const coachmark = screen.getByRole("dialog", { name: "Open your first track from Start" });
    expect(coachmark.getAttribute("data-centered")).toBe("true");
    expect(document.querySelector(".onboarding-tour-scrim")).not.toBeNull();
    expect(document.querySelector(".onboarding-target-ring")).toBeNull();
    expect(document.activeElement?.textContent).toBe("Next");
    // later page changes leave the focus where the user put it
    screen.getByRole("button", { name: "Close introduction" }).focus();
    document.body.appendChild(document.createElement("div"));
    await settle(100);
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Close introduction");
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    await settle(20);
    // a step that waits for a file has no Next button and says what it waits for
    expect(screen.queryByRole("button", { name: "Next" })).toBeNull();
    expect(screen.getByText("Choose or drop a file to continue.")).toBeTruthy();
    expect(title()).toBe("Track Check");
  });

  it("walks the overview tour through the sections and finishes on Start", async () => {
    backend(storedSettings({ onboardingVersion: 0 }));
    render(<AppShell />);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Tour the whole app" }));
    await settle();
    expect(screen.getByRole("dialog", { name: "Start with a task" })).toBeTruthy();
    expect(screen.getByText("Step 1 of 14")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    await settle();
    expect(title()).toBe("Track Check");
    const nav = document.querySelector('[data-tour="nav-analyzer"]');
    expect(nav?.getAttribute("data-tour-active")).toBe("true");
    expect(nav?.getAttribute("aria-describedby")).toBe("onboarding-step-description");
    fireEvent.click(screen.getByRole("button", { name: "Skip section" }));
    await settle();
    expect(title()).toBe("Compare");
    expect(nav?.hasAttribute("data-tour-active")).toBe(false);
    expect(nav?.hasAttribute("aria-describedby")).toBe(false);
    fireEvent.keyDown(window, { key: "Escape" });
    await settle();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(title()).toBe("Start");
    expect(saves().at(-1)?.onboardingVersion).toBe(5);
  });
});

describe("close sequence", () => {
  const destroys = () => fake.shellCalls("window:destroy").length;

  /**
   * The window's close button, as the shell reports it (the page holds the window's close requests by then);
   * returns once the request has led to a destroy, or after a bounded number of turns without one.
   */
  async function requestClose() {
    expect(fake.shellCalls("window:close_listener")).toContainEqual({ enabled: true });
    const before = destroys();
    fake.emit("window:close-requested", null);
    for (let turn = 0; turn < 20 && destroys() === before; turn += 1) await settle();
    // One turn more: a second destroy, were the request not held, comes right after the first.
    await settle();
  }

  it("saves pending notes and settings first, then destroys the window", async () => {
    backend(storedSettings());
    host.handlers.set("update_track_project_notes", (args) => [{ id: args.projectId, notes: args.notes }]);
    const notes = new NotesAutosave({
      debounceMs: 500,
      saveNotes: (projectId, text) =>
        import("../api/projects").then((api) => api.update_track_project_notes(projectId, text)),
    });
    render(<AppShell notesAutosave={notes} />);
    await settle();
    notes.schedule("project-1", "brighter hats");
    await requestClose();
    // The page held the request: the one destroy is its own, after the notes were saved.
    expect(destroys()).toBe(1);
    const names = fake.calls.map((call) => call.name);
    expect(names.indexOf("update_track_project_notes")).toBeGreaterThan(-1);
    expect(names.indexOf("update_track_project_notes")).toBeLessThan(names.indexOf("window:destroy"));

    // a close request after the mark is let through: the bridge destroys the window at once, without
    // waiting for another save
    notes.schedule("project-1", "brighter hats, lower pad");
    const before = fake.calls.length;
    await requestClose();
    expect(destroys()).toBe(2);
    expect(fake.calls.slice(before).filter((call) => call.kind === "invoke")).toEqual([]);
  });

  it("destroys the window even when the pending save fails", async () => {
    backend(storedSettings());
    render(<AppShell />);
    await settle();
    host.handlers.set("save_settings", () => {
      throw "Storage I/O error: disk full";
    });
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    await requestClose();
    expect(host.calls.map((call) => call.name)).toContain("save_settings");
    expect(destroys()).toBe(1);
  });
});
