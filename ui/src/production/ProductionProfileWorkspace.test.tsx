import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { install_host } from "../bridge/test_host";
import type { MusicalInsightContext } from "../projects/projectModel";
import { profile_for } from "../test/productionFixtures";
import { ScriptedHost, type ScriptedCommands } from "../test/scriptedCommands";
import type { MusicalAnalysisResult, ProductionPlanSnapshot, ProductionProfileSnapshot } from "../types/records";
import { ProductionHandoffPanel } from "./ProductionHandoffPanel";
import { two_daw_split } from "./productionOptions";
import { generate_production_plan } from "./productionPlan";
import { ProductionProfileWorkspace } from "./ProductionProfileWorkspace";

// The command channel is the shared scripted host behind the real bridge; the outside-page wrappers above
// it are the real code.
const host: ScriptedCommands = { calls: [], handlers: new Map() };

vi.setConfig({ testTimeout: 30_000 });

type Props = Parameters<typeof ProductionProfileWorkspace>[0];

function setup(props: Partial<Props> = {}) {
  const onSave = vi.fn((_profile: ProductionProfileSnapshot) => Promise.resolve());
  const onSavePlan = vi.fn((_plan: ProductionPlanSnapshot) => Promise.resolve());
  render(
    <ProductionProfileWorkspace
      language="en"
      projectName="Night drive"
      initialProfile={null}
      onSave={onSave}
      onSavePlan={onSavePlan}
      pluginPlatform="windows"
      {...props}
    />,
  );
  return { onSave, onSavePlan };
}

const button = (name: string | RegExp) => screen.getByRole("button", { name });
const click = (name: string | RegExp) => fireEvent.click(button(name));
const settle = () =>
  act(async () => {
    for (let i = 0; i < 4; i += 1) await Promise.resolve();
  });

const ENERGY_AND_TRANSIENTS = {
  energyProfile: { dynamicRangeDb: 9.4 },
  transientProfile: { eventsPerSecond: 2.1 },
} as unknown as MusicalAnalysisResult;

const insight = (sourceHistoryEntryId = "analysis-final"): MusicalInsightContext => ({
  sourceHistoryEntryId,
  sourceFileName: "night-drive-master.wav",
  musicalAnalysis: ENERGY_AND_TRANSIENTS,
});

beforeEach(() => {
  host.calls = [];
  host.handlers.clear();
  install_host(new ScriptedHost(host));
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2026-09-01T10:00:00Z"));
});
afterEach(() => {
  install_host(null);
  vi.useRealTimers();
});

describe("opening", () => {
  it("opens a project without a profile on the intro", () => {
    setup();
    expect(screen.getByRole("heading", { name: "Get a clear plan for your track" })).toBeTruthy();
    expect(button("Get my plan")).toBeTruthy();
  });

  it("opens a stored profile on the result view as saved, offering to build", () => {
    setup({ initialProfile: profile_for("beat") });
    expect(screen.getByRole("heading", { name: "Plan settings are ready" })).toBeTruthy();
    expect(screen.getByText("Profile saved in this project")).toBeTruthy();
    expect(button("Build production plan")).toBeTruthy();
  });

  it("opens a current stored plan on the plan view, saved and with save disabled", () => {
    const profile = profile_for("beat");
    setup({ initialProfile: profile, initialPlan: generate_production_plan(profile) });
    expect(screen.getByRole("heading", { name: "What to do next" })).toBeTruthy();
    expect(screen.getByText("Plan saved in this project")).toBeTruthy();
    expect((button("Save plan") as HTMLButtonElement).disabled).toBe(true);
  });

  it("ignores a stored plan built from another profile and opens the result view", () => {
    const profile = profile_for("beat");
    const stale = generate_production_plan(profile_for("beat", { productionStage: "mixing" }));
    const { onSavePlan } = setup({ initialProfile: profile, initialPlan: stale });
    expect(screen.getByRole("heading", { name: "Plan settings are ready" })).toBeTruthy();
    expect(screen.queryByRole("heading", { name: "What to do next" })).toBeNull();
    expect(onSavePlan).not.toHaveBeenCalled();
  });
});

describe("project mode", () => {
  it("keeps a keyboard user's focus in view: each new step and view takes it on its heading", () => {
    setup();
    // A keyboard press: the button has the focus when it acts.
    const press = (name: string | RegExp) => {
      const target = button(name);
      act(() => target.focus());
      fireEvent.click(target);
    };
    const focusedHeading = () => (document.activeElement?.matches("h2, h3") ? document.activeElement.textContent : document.activeElement?.tagName);
    press("Get my plan");
    const firstTitle = document.querySelector(".production-step-title")?.textContent;
    expect(focusedHeading()).toBe(firstTitle);
    fireEvent.click(screen.getByRole("radio", { name: /^Beat/ }));
    // Continue is disabled on the new step until it is answered; the focus goes to its question.
    press("Continue");
    expect(screen.getByText("Step 2 of 4")).toBeTruthy();
    expect(focusedHeading()).toBe(document.querySelector(".production-step-title")?.textContent);
    expect(focusedHeading()).not.toBe(firstTitle);
    fireEvent.click(screen.getByRole("radio", { name: /^Mixing/ }));
    press("Continue");
    fireEvent.click(screen.getByRole("radio", { name: /FL Studio/ }));
    press("Continue");
    fireEvent.click(screen.getByRole("radio", { name: "Technical" }));
    fireEvent.click(screen.getByRole("radio", { name: "Stems" }));
    fireEvent.click(screen.getByRole("radio", { name: "Stock only" }));
    press("Show my plan");
    expect(focusedHeading()).toBe("Plan settings are ready");
  });

  it("walks intro → wizard → result → save → build → save, the wizard counting four steps for one DAW", async () => {
    const { onSave, onSavePlan } = setup();
    click("Get my plan");
    expect(screen.getByText("Step 1 of 4")).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: /^Beat/ }));
    click("Continue");
    fireEvent.click(screen.getByRole("radio", { name: /^Mixing/ }));
    click("Continue");
    expect(screen.getByText("Step 3 of 4")).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: /FL Studio/ }));
    click("Continue");
    const finish = button("Show my plan") as HTMLButtonElement;
    expect(finish.disabled).toBe(true);
    fireEvent.click(screen.getByRole("radio", { name: "Technical" }));
    fireEvent.click(screen.getByRole("radio", { name: "Stems" }));
    fireEvent.click(screen.getByRole("radio", { name: "Stock only" }));
    click("Show my plan");

    expect(screen.queryByRole("button", { name: "Build production plan" })).toBeNull();
    click("Save profile");
    await settle();
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(onSave.mock.calls[0][0]).toMatchObject({ projectIntent: "beat", productionStage: "mixing", experienceLevel: "professional" });
    expect(screen.getByText("Profile saved in this project")).toBeTruthy();

    click("Build production plan");
    expect(screen.queryByText("Plan saved in this project")).toBeNull();
    click("Save plan");
    await settle();
    expect(onSavePlan).toHaveBeenCalledTimes(1);
    expect(onSavePlan.mock.calls[0][0].sourceProfile.productionStage).toBe("mixing");
    expect(screen.getByText("Plan saved in this project")).toBeTruthy();
    expect((button("Save plan") as HTMLButtonElement).disabled).toBe(true);
  });

  it("keeps the plan after a failed save, shows the failure and lets the user press again", async () => {
    const profile = profile_for("beat");
    let fail = true;
    const onSavePlan = vi.fn(() => (fail ? Promise.reject(new Error("Disk is full.")) : Promise.resolve()));
    setup({ initialProfile: profile, onSavePlan });
    click("Build production plan");
    click("Save plan");
    await settle();
    expect(screen.getByText("The production plan could not be saved. Try again.")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "What to do next" })).toBeTruthy();
    const save = button("Save plan") as HTMLButtonElement;
    expect(save.disabled).toBe(false);
    fail = false;
    fireEvent.click(save);
    await settle();
    expect(onSavePlan).toHaveBeenCalledTimes(2);
    expect(screen.queryByText("The production plan could not be saved. Try again.")).toBeNull();
    expect(screen.getByText("Plan saved in this project")).toBeTruthy();
  });

  it("sends one save while a save is running", async () => {
    let release: () => void = () => undefined;
    const onSave = vi.fn(() => new Promise<void>((resolve) => (release = resolve)));
    setup({ initialProfile: null, onSave });
    click("Get my plan");
    fireEvent.click(screen.getByRole("radio", { name: /^Beat/ }));
    click("Continue");
    fireEvent.click(screen.getByRole("radio", { name: /^Idea/ }));
    click("Continue");
    fireEvent.click(screen.getByRole("radio", { name: /FL Studio/ }));
    click("Continue");
    fireEvent.click(screen.getByRole("radio", { name: "Simple" }));
    fireEvent.click(screen.getByRole("radio", { name: "Not prepared yet" }));
    fireEvent.click(screen.getByRole("radio", { name: "Stock only" }));
    click("Show my plan");
    const save = button("Save profile");
    fireEvent.click(save);
    fireEvent.click(save);
    expect(button("Saving profile")).toHaveProperty("disabled", true);
    await act(async () => release());
    await settle();
    expect(onSave).toHaveBeenCalledTimes(1);
  });
});

describe("wizard frame", () => {
  it("counts five steps for two DAWs and leaves from the first step to the result when a profile exists", () => {
    setup({ initialProfile: profile_for("beat") });
    click("Edit profile");
    expect(screen.getByText("Step 1 of 4")).toBeTruthy();
    click("Continue");
    click("Continue");
    click("Two DAWs");
    expect(screen.getByText("Step 3 of 5")).toBeTruthy();
    click("Continue");
    expect(screen.getByText("Where does each part happen?")).toBeTruthy();
    for (let i = 0; i < 3; i += 1) click("Back");
    expect(screen.getByText("Step 1 of 5")).toBeTruthy();
    click("Back");
    expect(screen.getByRole("heading", { name: "Plan settings are ready" })).toBeTruthy();
  });

  it("leaves from the first step to the intro without a profile", () => {
    setup();
    click("Get my plan");
    click("Back");
    expect(screen.getByRole("heading", { name: "Get a clear plan for your track" })).toBeTruthy();
  });
});

describe("plan view", () => {
  it("shows the three mastering actions next for a mastering profile, the first marked now", () => {
    const profile = profile_for("beat", { productionStage: "mastering" });
    const { container } = render(
      <ProductionProfileWorkspace language="en" projectName="x" initialProfile={profile} initialPlan={generate_production_plan(profile)} pluginPlatform="windows" />,
    );
    const cards = [...container.querySelectorAll(".production-plan-next-grid > li")];
    expect(cards.map((card) => card.getAttribute("data-priority"))).toEqual(["now", "upcoming", "upcoming"]);
    expect(cards.map((card) => card.querySelector(".production-plan-step-kicker")?.textContent)).toEqual([
      "NowFinal master",
      "NextFinal master",
      "NextFinal master",
    ]);
  });

  it("groups a beat plan's full map into five stages of three actions", () => {
    const profile = profile_for("beat");
    const { container } = render(
      <ProductionProfileWorkspace language="en" projectName="x" initialProfile={profile} initialPlan={generate_production_plan(profile)} pluginPlatform="windows" />,
    );
    const stages = [...container.querySelectorAll(".production-plan-stage")].map(
      (stage) => `${stage.getAttribute("data-stage")}:${stage.querySelectorAll(".production-plan-map-step").length}`,
    );
    expect(stages).toEqual(["idea:3", "arrangement:3", "mixing:3", "mastering:3", "export:3"]);
    expect(screen.getByText("Show all 15 actions")).toBeTruthy();
  });
});

describe("style cues", () => {
  const profile = profile_for("beat");

  it("offers both cues of the final version; choosing one shows its templates and makes the plan unsaved", () => {
    const onPlanChange = vi.fn();
    setup({ initialProfile: profile, initialPlan: generate_production_plan(profile), musicalInsightContext: insight(), onPlanChange });
    const cues = within(screen.getByRole("group", { name: "Choose the character that matches your intent" })).getAllByRole("button");
    expect(cues.map((cue) => cue.textContent)).toEqual(["Contrasting sectionsEnergy span: 9.4 dB", "Balanced pulseDetected attacks: 2.1/s"]);
    expect((button("Save plan") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(cues[1]);
    expect(cues[1].getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("Rhythm start")).toBeTruthy();
    expect(screen.queryByText("Plan saved in this project")).toBeNull();
    expect((button("Save plan") as HTMLButtonElement).disabled).toBe(false);
    expect(onPlanChange).toHaveBeenLastCalledWith(
      expect.objectContaining({ musicalInsight: { sourceHistoryEntryId: "analysis-final", styleCueId: "balanced-pulse" } }),
    );
  });

  it("counts a stored cue of another history entry as no selection", () => {
    const plan = { ...generate_production_plan(profile), musicalInsight: { sourceHistoryEntryId: "analysis-old", styleCueId: "balanced-pulse" as const } };
    setup({ initialProfile: profile, initialPlan: plan, musicalInsightContext: insight("analysis-final") });
    const cues = within(screen.getByRole("group", { name: "Choose the character that matches your intent" })).getAllByRole("button");
    expect(cues.map((cue) => cue.getAttribute("aria-pressed"))).toEqual(["false", "false"]);
    expect(screen.queryByText("Rhythm start")).toBeNull();
    expect(screen.getAllByText("Choose the character that matches your intent").length).toBeGreaterThan(0);
  });
});

describe("detail level and outside pages", () => {
  const vocal = (experienceLevel: ProductionProfileSnapshot["experienceLevel"]) =>
    profile_for("full-vocal-track", { experienceLevel, productionStage: "mixing", pluginBudget: "paid-allowed" });

  it.each([
    ["professional", true],
    ["beginner", false],
    ["independent", false],
  ] as const)("a %s profile opens the disclosures: %s", (level, open) => {
    const profile = vocal(level);
    const { container } = render(
      <ProductionProfileWorkspace language="en" projectName="x" initialProfile={profile} initialPlan={generate_production_plan(profile)} pluginPlatform="windows" />,
    );
    const selectors = [".production-plan-handoff-disclosure", ".production-plan-map", ".production-plan-completion", ".production-plan-route-preview"];
    for (const selector of selectors) {
      const found = [...container.querySelectorAll<HTMLDetailsElement>(selector)];
      expect(found.length).toBeGreaterThan(0);
      expect(found.every((details) => details.open === open)).toBe(true);
    }
  });

  it("shows only the manual failure under the block that was clicked, cleared by the next click", async () => {
    const profile = vocal("professional");
    let refuse = true;
    host.handlers.set("open_daw_manual", () => {
      if (refuse) throw "DAW manual URL is not allowlisted.";
      return null;
    });
    const { container } = render(
      <ProductionProfileWorkspace language="en" projectName="x" initialProfile={profile} initialPlan={generate_production_plan(profile)} pluginPlatform="windows" />,
    );
    const blocks = [...container.querySelectorAll<HTMLElement>(".production-plan-map .production-daw-navigation")];
    expect(blocks.length).toBeGreaterThan(1);
    fireEvent.click(within(blocks[1]).getByRole("button", { name: /Official manual/ }));
    await settle();
    expect(host.calls.at(-1)).toEqual({
      name: "open_daw_manual",
      args: { sourceUrl: "https://www.image-line.com/fl-studio-learning/fl-studio-online-manual/html/channelrack.htm" },
    });
    const errors = container.querySelectorAll(".production-manual-error");
    expect([...errors].map((error) => error.textContent)).toEqual(["The official manual could not be opened."]);
    expect(blocks[1].contains(errors[0])).toBe(true);
    expect(screen.queryByText(/not allowlisted/)).toBeNull();
    refuse = false;
    fireEvent.click(within(blocks[1]).getByRole("button", { name: /Official manual/ }));
    expect(container.querySelectorAll(".production-manual-error")).toHaveLength(0);
    await settle();
    expect(container.querySelectorAll(".production-manual-error")).toHaveLength(0);
  });

  it("opens a tool's product page and shows a refusal only on that row", async () => {
    const profile = vocal("professional");
    host.handlers.set("open_plugin_product_page", () => {
      throw "Plugin product URL is not allowlisted.";
    });
    const { container } = render(
      <ProductionProfileWorkspace language="en" projectName="x" initialProfile={profile} initialPlan={generate_production_plan(profile)} pluginPlatform="windows" />,
    );
    fireEvent.click(screen.getAllByRole("button", { name: "Official page: TDR Kotelnikov" })[0]);
    await settle();
    expect(host.calls.at(-1)).toEqual({ name: "open_plugin_product_page", args: { productUrl: "https://www.tokyodawn.net/tdr-kotelnikov/" } });
    const errors = [...container.querySelectorAll(".production-plugin-row .production-manual-error")];
    expect(errors).toHaveLength(1);
    expect(errors[0].closest(".production-plugin-row")?.textContent).toContain("TDR Kotelnikov");
  });
});

describe("standalone mode", () => {
  it("shows the plan as soon as the wizard ends and reports profile and plan to the host", () => {
    const onProfileChange = vi.fn();
    const onPlanChange = vi.fn();
    const onRequestSaveToProject = vi.fn();
    setup({ persistenceMode: "standalone", onProfileChange, onPlanChange, onRequestSaveToProject, onSave: undefined, onSavePlan: undefined });
    click("Get my plan");
    fireEvent.click(screen.getByRole("radio", { name: /Instrumental/ }));
    click("Continue");
    fireEvent.click(screen.getByRole("radio", { name: /^Arrangement/ }));
    click("Continue");
    fireEvent.click(screen.getByRole("radio", { name: /Ableton Live/ }));
    click("Continue");
    fireEvent.click(screen.getByRole("radio", { name: "With explanations" }));
    fireEvent.click(screen.getByRole("radio", { name: "Stems" }));
    fireEvent.click(screen.getByRole("radio", { name: "Free plugins allowed" }));
    click("Show my plan");
    expect(screen.getByRole("heading", { name: "What to do next" })).toBeTruthy();
    expect(onProfileChange).toHaveBeenLastCalledWith(expect.objectContaining({ projectIntent: "instrumental" }));
    expect(onPlanChange).toHaveBeenLastCalledWith(expect.objectContaining({ steps: expect.any(Array) }));
    expect(screen.queryByText("Plan saved in this project")).toBeNull();
    click("Save to a project");
    expect(onRequestSaveToProject).toHaveBeenCalledTimes(1);

    click("Edit answers");
    expect(screen.getByText("Step 1 of 4")).toBeTruthy();
    expect((screen.getByRole("radio", { name: /Instrumental/ }) as HTMLInputElement).checked).toBe(true);
  });

  it("returns to the intro on Start over and tells the host both are gone", () => {
    const onProfileChange = vi.fn();
    const onPlanChange = vi.fn();
    setup({ persistenceMode: "standalone", initialProfile: profile_for("beat"), onProfileChange, onPlanChange });
    click("Start over");
    expect(screen.getByRole("heading", { name: "Get a clear plan for your track" })).toBeTruthy();
    expect(onProfileChange).toHaveBeenLastCalledWith(null);
    expect(onPlanChange).toHaveBeenLastCalledWith(null);
  });
});

describe("handoff panel", () => {
  it("keeps the marks of each run apart and falls back to neutral steps for other", () => {
    const profile = profile_for("full-vocal-track", {
      workflowSplit: two_daw_split("full-vocal-track", "logic-pro", "other", ["mixing", "vocal-recording"]),
    });
    render(<ProductionHandoffPanel language="en" profile={profile} onStatusChange={() => undefined} />);
    const switcher = screen.getByRole("group", { name: "Handoff point" });
    expect(within(switcher).getAllByRole("button").map((b) => b.textContent)).toEqual([
      "Transfer 1",
      "Transfer 2",
      "Transfer 3",
      "Transfer 4",
      "Final export",
    ]);
    expect(screen.getByRole("heading", { name: "Logic Pro → Other DAW" })).toBeTruthy();
    expect(screen.getByText("After Arrangement · before Vocal recording")).toBeTruthy();
    expect(screen.getByText("File → Bounce → Project or Section")).toBeTruthy();
    expect(screen.getByText("Separate audio tracks")).toBeTruthy();

    fireEvent.click(screen.getByRole("checkbox", { name: /Sample rate/ }));
    fireEvent.click(screen.getByRole("checkbox", { name: /Bit depth/ }));
    expect(screen.getByText("2 of 7")).toBeTruthy();
    fireEvent.click(within(switcher).getByRole("button", { name: "Transfer 2" }));
    expect(screen.getByRole("heading", { name: "Other DAW → Logic Pro" })).toBeTruthy();
    expect(screen.getByText("PCM/WAV export")).toBeTruthy();
    expect(screen.getByText("File → Import → Audio File")).toBeTruthy();
    expect(screen.getByText("0 of 7")).toBeTruthy();
    for (const box of screen.getAllByRole("checkbox")) fireEvent.click(box);
    expect(screen.getByText("This handoff is ready for a final listening check.")).toBeTruthy();
    fireEvent.click(within(switcher).getByRole("button", { name: "Transfer 1" }));
    expect(screen.getByText("2 of 7")).toBeTruthy();
    expect((screen.getByRole("checkbox", { name: /Sample rate/ }) as HTMLInputElement).checked).toBe(true);
    expect((screen.getByRole("checkbox", { name: /Naming|Clear names/ }) as HTMLInputElement).checked).toBe(false);
  });

  it("gives a one-DAW FL Studio profile only the final export with its export guide, and opens the stem check", () => {
    render(<ProductionHandoffPanel language="en" profile={profile_for("beat")} onStatusChange={() => undefined} />);
    expect(screen.queryByRole("group", { name: "Handoff point" })).toBeNull();
    expect(screen.getByRole("heading", { name: "Final export in FL Studio" })).toBeTruthy();
    expect(screen.getByText("File → Export")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Verify outside the project" })).toBeTruthy();
    const toggle = button("Check the stems folder");
    expect(toggle.getAttribute("aria-expanded")).toBe("false");
    fireEvent.click(toggle);
    expect(button("Close stems check").getAttribute("aria-expanded")).toBe("true");
    expect(document.querySelector(".production-handoff-stem-check")).not.toBeNull();
  });

  it("shows only neutral steps once the guides are stale", () => {
    vi.setSystemTime(new Date("2027-08-01T00:00:00Z"));
    render(<ProductionHandoffPanel language="en" profile={profile_for("beat")} onStatusChange={() => undefined} />);
    expect(screen.queryByText("File → Export")).toBeNull();
    expect(screen.getByText("PCM/WAV export")).toBeTruthy();
  });
});
