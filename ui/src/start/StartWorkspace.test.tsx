import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { install_host } from "../bridge/test_host";
import { NavigationRequests } from "../shell/navigationRequests";
import type { StartWorkspaceProps } from "../shell/screenProps";
import type { AnalysisHistoryEntry, TrackProject } from "../types/records";
import { ScriptedHost, type ScriptedCommands } from "../test/scriptedCommands";
import { composedText } from "../test/text";
import { StartWorkspace } from "./StartWorkspace";

// The command channel is the shared scripted host behind the real bridge; the wrappers, the screen and the
// embedded flows are the real code. Outside the desktop shell no host is installed at all.
const host: ScriptedCommands = { handlers: new Map(), calls: [] };

// Whole flows through many renders: generous time on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const project = (id: string, name: string, updatedAtMs: number, patch: Partial<TrackProject> = {}) =>
  ({ id, name, createdAtMs: updatedAtMs, updatedAtMs, notes: "", creativeBrief: null, ...patch }) as TrackProject;
const entry = (id: string, fileName: string, createdAtMs: number, score: number) =>
  ({ id, fileName, path: `/music/${fileName}`, createdAtMs, score }) as AnalysisHistoryEntry;

// Each request the shell posts is new; the screen acts on it once, also after it was rebuilt.
const shellRequests = new NavigationRequests();
const next = () => shellRequests.post();

function props(patch: Partial<StartWorkspaceProps> = {}): StartWorkspaceProps {
  return {
    language: "en",
    directionRequest: null,
    productionRequest: null,
    resetRequest: null,
    onCheckTrack: vi.fn(),
    onCompare: vi.fn(),
    onTraining: vi.fn(),
    onContinueCheck: vi.fn(),
    onOpenProject: vi.fn(),
    ...patch,
  };
}

function backend(projects: TrackProject[], history: AnalysisHistoryEntry[] = []) {
  host.handlers.set("load_track_projects", () => projects);
  host.handlers.set("load_analysis_history", () => history);
}

const names = () => host.calls.map((call) => call.name);
const flush = () => act(async () => {
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
});

/** Opens the direction flow, answers every question with its first option and asks to save. */
async function directionToSavePanel() {
  fireEvent.click(screen.getByRole("button", { name: /^Find a direction\./ }));
  fireEvent.click(await screen.findByRole("button", { name: "Start guided choice" }, { timeout: 15_000 }));
  for (let step = 0; step < 7; step += 1) {
    fireEvent.click((screen.queryAllByRole("radio")[0] ?? screen.getAllByRole("checkbox")[0]) as HTMLElement);
    fireEvent.click(screen.getByRole("button", { name: step === 6 ? "Show directions" : "Next" }));
  }
  const save = await screen.findByRole("button", { name: "Save to project" });
  // The results take the focus on the next frame, as a person reading them would see before saving.
  await act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));
  fireEvent.click(save);
  return screen.findByRole("form", { name: "Save this direction" });
}

/** Opens the production flow, answers every wizard step with the first option of each group and asks to save. */
async function productionToSavePanel() {
  fireEvent.click(screen.getByRole("button", { name: /^Plan my track\./ }));
  fireEvent.click(await screen.findByRole("button", { name: "Get my plan" }, { timeout: 15_000 }));
  for (let step = 0; step < 8 && !screen.queryByRole("button", { name: "Save to a project" }); step += 1) {
    const groups = new Map<string, HTMLInputElement[]>();
    for (const radio of document.querySelectorAll<HTMLInputElement>(".production-profile input[type=radio]")) {
      groups.set(radio.name, [...(groups.get(radio.name) ?? []), radio]);
    }
    for (const radios of groups.values()) if (!radios.some((radio) => radio.checked)) fireEvent.click(radios[0]);
    fireEvent.click(screen.getByRole("button", { name: /^(Continue|Show my plan)$/ }));
  }
  fireEvent.click(screen.getByRole("button", { name: "Save to a project" }));
  return screen.findByRole("form", { name: "Save this production plan" });
}

beforeEach(() => {
  host.handlers.clear();
  host.calls.length = 0;
  install_host(new ScriptedHost(host));
  localStorage.clear();
});
afterEach(() => {
  install_host(null);
  vi.restoreAllMocks();
});

describe("Start screen", () => {
  it("offers the five tasks in order and hands the three outside ones to the shell", async () => {
    backend([]);
    const given = props();
    render(<StartWorkspace {...given} />);
    const cards = [...document.querySelectorAll<HTMLButtonElement>(".start-action")];
    expect(cards.map((card) => card.dataset.action)).toEqual(["direction", "production", "check", "compare", "training"]);
    expect(cards.map((card) => card.style.getPropertyValue("--start-action-index"))).toEqual(["0", "1", "2", "3", "4"]);
    expect(cards[2].getAttribute("aria-label")).toBe(
      "Check a track. Open one file and see what is ready, what needs attention and what to fix first. BPM, key and the main release risk",
    );
    fireEvent.click(cards[2]);
    fireEvent.click(cards[3]);
    fireEvent.click(cards[4]);
    expect([given.onCheckTrack, given.onCompare, given.onTraining].map((fn) => (fn as ReturnType<typeof vi.fn>).mock.calls.length)).toEqual([1, 1, 1]);
  });

  it("continues the newer of the latest project and check, and warns only when loading failed", async () => {
    backend([project("p1", "Night drive", 400)], [entry("h1", "mix-v3.wav", 500, 7.5)]);
    const given = props();
    const view = render(<StartWorkspace {...given} />);
    expect(screen.getByText("Looking for your latest work")).toBeTruthy();
    fireEvent.click(await screen.findByRole("button", { name: /mix-v3\.wav/ }));
    expect(screen.getByText("Latest check · 7.5/10")).toBeTruthy();
    expect(given.onContinueCheck).toHaveBeenCalledWith(expect.objectContaining({ id: "h1" }));
    view.unmount();

    host.handlers.set("load_analysis_history", () => {
      throw "Storage file could not be read.";
    });
    render(<StartWorkspace {...props()} />);
    expect(await screen.findByText("Latest work could not be loaded. The main actions are still available.")).toBeTruthy();
    expect(document.querySelector(".start-continue")).toBeNull();
  });

  it("sends no command outside the desktop shell and saves only into a new project there", async () => {
    install_host(null);
    render(<StartWorkspace {...props()} />);
    await flush();
    expect(names()).toEqual([]);
    expect(screen.queryByText("Looking for your latest work")).toBeNull();
    // A load tried without the shell would fail and say so.
    expect(screen.queryByText(/Latest work could not be loaded/)).toBeNull();
    await directionToSavePanel();
    expect((screen.getByRole("radio", { name: "Existing project" }) as HTMLInputElement).disabled).toBe(true);
    expect((screen.getByRole("radio", { name: "New project" }) as HTMLInputElement).checked).toBe(true);
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "New project name" }));
    expect(names()).toEqual([]);
  });

  it("saves a direction into the new project even when the answer lists it second", async () => {
    const old = project("p-old", "Old demo", 900);
    backend([old]);
    let created: TrackProject | null = null;
    host.handlers.set("create_track_project", (args) => {
      created = project("p-new", String(args.name), 800);
      // The old project was touched later and comes first in this answer.
      return [old, created];
    });
    host.handlers.set("set_project_creative_brief", (args) => [old, { ...created!, creativeBrief: args.creativeBrief }]);
    const given = props();
    render(<StartWorkspace {...given} />);
    await directionToSavePanel();
    fireEvent.click(screen.getByRole("radio", { name: "New project" }));
    fireEvent.change(screen.getByRole("textbox", { name: "New project name" }), { target: { value: "  Night Demo  " } });
    fireEvent.click(screen.getByRole("button", { name: "Save direction" }));
    expect(await screen.findByText(composedText("Saved in “Night Demo”"))).toBeTruthy();
    expect(host.calls.find((call) => call.name === "create_track_project")?.args).toEqual({ name: "Night Demo" });
    const saved = host.calls.find((call) => call.name === "set_project_creative_brief")!;
    expect(saved.args).toMatchObject({ projectId: "p-new", creativeBrief: { briefVersion: 1 } });
    expect(screen.queryByRole("form")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Open project" }));
    expect(given.onOpenProject).toHaveBeenCalledWith("p-new", "direction");
    // A new result (here none, after Start again) belongs to no project yet.
    fireEvent.click(screen.getByRole("button", { name: "Start again" }));
    expect(screen.queryByText(composedText("Saved in “Night Demo”"))).toBeNull();
    expect(screen.queryByRole("button", { name: "Save to project" })).toBeNull();
  });

  it("moves the focus into a flow opened from its card and back to that card from Back to Start", async () => {
    backend([]);
    render(<StartWorkspace {...props()} />);
    fireEvent.click(screen.getByRole("button", { name: /^Plan my track\./ }));
    const back = screen.getByRole("button", { name: "Back to Start" });
    expect(document.activeElement).toBe(back);
    expect(screen.getByText("Session only until you save")).toBeTruthy();
    fireEvent.click(back);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: /^Plan my track\./ }));
  });

  it("fails a save whose create answer holds no project, keeping the brief for a retry", async () => {
    backend([]);
    host.handlers.set("create_track_project", () => []);
    render(<StartWorkspace {...props()} />);
    await directionToSavePanel();
    fireEvent.change(screen.getByRole("textbox", { name: "New project name" }), { target: { value: "Night Demo" } });
    fireEvent.click(screen.getByRole("button", { name: "Save direction" }));
    expect(await screen.findByText("The direction could not be saved. Try again.")).toBeTruthy();
    expect(names()).not.toContain("set_project_creative_brief");
    host.handlers.set("create_track_project", (args) => [project("p1", String(args.name), 10)]);
    host.handlers.set("set_project_creative_brief", (args) => [project("p1", "Night Demo", 11, { creativeBrief: args.creativeBrief as never })]);
    fireEvent.click(screen.getByRole("button", { name: "Save direction" }));
    expect(await screen.findByText(composedText("Saved in “Night Demo”"))).toBeTruthy();
  });

  it("acts on each shell request once: a repeated direction request keeps the brief, a reset drops it", async () => {
    backend([project("p1", "Night drive", 10)]);
    const base = props();
    const view = render(<StartWorkspace {...base} />);
    await directionToSavePanel();
    const direction = next();
    view.rerender(<StartWorkspace {...base} directionRequest={direction} />);
    expect(screen.getByRole("form", { name: "Save this direction" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Save to project" })).toBeTruthy();

    const reset = next();
    view.rerender(<StartWorkspace {...base} directionRequest={direction} resetRequest={reset} />);
    expect(document.querySelector(".start-action-grid")).not.toBeNull();
    view.unmount();

    // A screen rebuilt later sees the same counters and stays on its cards.
    render(<StartWorkspace {...base} directionRequest={direction} resetRequest={reset} />);
    await waitFor(() => expect(document.querySelector(".start-continue")).not.toBeNull());
    expect(document.querySelector(".start-direction-view")).toBeNull();
  });

  it("keeps the plan after a refused plan save and stores profile and plan with the project's direction on retry", async () => {
    const brief = {
      briefVersion: 1,
      catalogVersion: 1,
      answers: {},
      choices: [{ role: "foundation", directionId: "lofi-chill", subgenreId: null }],
    };
    let stored = project("p1", "Night drive", 10, { creativeBrief: brief as never });
    backend([stored]);
    host.handlers.set("set_project_production_profile", (args) => {
      stored = { ...stored, productionProfile: args.productionProfile as never };
      return [stored];
    });
    host.handlers.set("set_project_production_plan", () => {
      throw "Production plan is invalid: steps";
    });
    const given = props();
    render(<StartWorkspace {...given} />);
    await productionToSavePanel();
    expect((screen.getByRole("radio", { name: "Existing project" }) as HTMLInputElement).checked).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Save plan" }));
    expect(await screen.findByText("The track plan could not be saved. Try again.")).toBeTruthy();
    expect(names().filter((name) => name.startsWith("set_project_production"))).toEqual([
      "set_project_production_profile",
      "set_project_production_plan",
    ]);
    // The plan is still on screen and still the one kept for saving.
    expect(screen.getByRole("form", { name: "Save this production plan" })).toBeTruthy();

    host.handlers.set("set_project_production_plan", (args) => [{ ...stored, productionPlan: args.productionPlan as never }]);
    fireEvent.click(screen.getByRole("button", { name: "Save plan" }));
    expect(await screen.findByText(composedText("Saved in “Night drive”"))).toBeTruthy();
    const plans = host.calls.filter((call) => call.name === "set_project_production_plan").map((call) => call.args.productionPlan);
    expect(plans).toHaveLength(2);
    expect(plans[1]).toMatchObject({ creativeContext: { directionId: "lofi-chill", subgenreId: null } });
    expect((plans[1] as { steps: unknown[] }).steps).toEqual((plans[0] as { steps: unknown[] }).steps);
    fireEvent.click(screen.getByRole("button", { name: "Open project" }));
    expect(given.onOpenProject).toHaveBeenCalledWith("p1", "production");
  });

  it("closes the save panel when the answers are edited, so a changed plan is never reported as saved", async () => {
    let stored = project("p1", "Night drive", 10);
    backend([stored]);
    host.handlers.set("set_project_production_profile", (args) => {
      stored = { ...stored, productionProfile: args.productionProfile as never };
      return [stored];
    });
    host.handlers.set("set_project_production_plan", (args) => [{ ...stored, productionPlan: args.productionPlan as never }]);
    render(<StartWorkspace {...props()} />);
    await productionToSavePanel();
    fireEvent.click(screen.getByRole("button", { name: "Edit answers" }));
    await flush();
    expect(screen.queryByRole("form", { name: "Save this production plan" })).toBeNull();
    // The first question gets another answer; the plan built from it is what a new save sends.
    const intents = [...document.querySelectorAll<HTMLInputElement>(".production-profile input[type=radio]")];
    const other = intents.find((radio) => radio.name === intents[0].name && !radio.checked) as HTMLInputElement;
    fireEvent.click(other);
    for (let step = 0; step < 8 && !screen.queryByRole("button", { name: "Save to a project" }); step += 1) {
      fireEvent.click(screen.getByRole("button", { name: /^(Continue|Show my plan)$/ }));
    }
    expect(names().filter((name) => name.startsWith("set_project_production"))).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Save to a project" }));
    fireEvent.click(await screen.findByRole("button", { name: "Save plan" }));
    expect(await screen.findByText(composedText("Saved in “Night drive”"))).toBeTruthy();
    const profiles = host.calls.filter((call) => call.name === "set_project_production_profile").map((call) => call.args.productionProfile);
    expect(profiles).toEqual([expect.objectContaining({ projectIntent: other.value })]);
  });
});
