import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CreativeBriefDraft, CreativeQuestionnaireAnswers } from "../types/records";
import { generate_creative_brief, generate_creative_brief_excluding, to_creative_brief_draft } from "./briefGenerator";
import { CreativeDirectionWorkspace, type CreativeDirectionWorkspaceProps } from "./CreativeDirectionWorkspace";
import { PREFERENCE_PROFILE_STORAGE_KEY } from "./preferenceProfile";
import { composedText } from "../test/text";

// Whole journeys through many renders: generous time on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const TRAP_ANSWERS: CreativeQuestionnaireAnswers = {
  moods: ["dark"],
  energy: "high",
  grooves: ["half-time"],
  density: "sparse",
  vocals: ["rap"],
  instruments: ["808", "electronic-drums", "synths"],
  contexts: ["headphones"],
};

function setup(props: Partial<CreativeDirectionWorkspaceProps> = {}) {
  const saves: (CreativeBriefDraft | null)[] = [];
  const onSave = vi.fn((brief: CreativeBriefDraft | null) => {
    saves.push(brief);
    return Promise.resolve();
  });
  render(<CreativeDirectionWorkspace language="en" projectName="Night drive" initialBrief={null} onSave={onSave} {...props} />);
  return { saves, onSave };
}

const click = (name: string | RegExp) => fireEvent.click(screen.getByRole("button", { name }));
const settle = () => act(async () => {
  await Promise.resolve();
  await Promise.resolve();
});

beforeEach(() => {
  localStorage.clear();
  vi.stubGlobal("requestAnimationFrame", (fn: FrameRequestCallback) => setTimeout(() => fn(0), 0) as unknown as number);
  vi.stubGlobal("cancelAnimationFrame", (id: number) => clearTimeout(id));
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("opening", () => {
  it("opens a restorable brief on its results as saved, also one made with Another idea", () => {
    const foundation = generate_creative_brief(TRAP_ANSWERS).recommendations[0].directionId;
    const rerolled = generate_creative_brief_excluding(TRAP_ANSWERS, [foundation]);
    setup({ initialBrief: to_creative_brief_draft(rerolled) });
    expect(screen.getByRole("heading", { name: "A clear starting direction" })).toBeTruthy();
    expect(screen.getByText("Saved in this project")).toBeTruthy();
  });

  it("opens the intro silently for a brief that does not restore and sends nothing", () => {
    const draft = to_creative_brief_draft(generate_creative_brief(TRAP_ANSWERS));
    const broken = { ...draft, choices: [...draft.choices].reverse() };
    const { onSave } = setup({ initialBrief: broken });
    expect(screen.getByText(composedText("Choose a clear direction for Night drive"))).toBeTruthy();
    expect(screen.getByText("The result will be saved in this project")).toBeTruthy();
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe("guided path", () => {
  it("suggests Driven from Trap & Drill after dark, limits instruments to four and saves the result", async () => {
    const { saves } = setup();
    click("Start guided choice");
    fireEvent.click(screen.getByRole("radio", { name: /^Dark/ }));
    click("Next");
    expect(screen.getByText("Sonvira suggests Trap & Drill")).toBeTruthy();
    const driven = screen.getByRole("radio", { name: /^Driven/ });
    expect(driven.closest("label")?.textContent).toContain("Works with your earlier choices");
    click("Use suggestion");
    expect((driven as HTMLInputElement).checked).toBe(true);
    click("Next");
    for (let step = 0; step < 4; step += 1) {
      fireEvent.click(screen.getAllByRole("radio")[0]);
      click("Next");
    }
    expect(screen.getByText("Question 7 of 7")).toBeTruthy();
    const boxes = () => screen.getAllByRole("checkbox") as HTMLInputElement[];
    boxes().slice(0, 4).forEach((box) => fireEvent.click(box));
    expect(screen.getByText("Selected: 4 of 4")).toBeTruthy();
    expect(boxes().filter((box) => box.disabled)).toHaveLength(8);
    expect(boxes()[5].closest(".creative-option-shell")?.getAttribute("data-disabled")).toBe("true");
    fireEvent.click(boxes()[0]);
    expect(boxes().filter((box) => box.disabled)).toHaveLength(0);
    click("Show directions");
    await settle();
    expect(screen.getByText("Saved in this project")).toBeTruthy();
    expect(saves).toHaveLength(1);
    expect(saves[0]?.answers.moods).toEqual(["dark"]);
    expect(saves[0]?.answers.energy).toBe("high");
  });

  it("shows the rhythm error without Web Audio and goes on", () => {
    setup();
    click("Start guided choice");
    fireEvent.click(screen.getAllByRole("radio")[0]);
    click("Next");
    fireEvent.click(screen.getAllByRole("radio")[0]);
    click("Next");
    click("Play rhythm example: Straight pulse");
    expect(screen.getByText("Audio preview is unavailable on this device.")).toBeTruthy();
  });

  it("marks an edited answer stale and sends null on Start again", async () => {
    const { saves } = setup({ initialBrief: to_creative_brief_draft(generate_creative_brief(TRAP_ANSWERS)) });
    click("Edit answers");
    fireEvent.click(screen.getByRole("radio", { name: /^Calm/ }));
    click("Back");
    expect(screen.getByText("Changes will save after recalculation")).toBeTruthy();
    expect(saves).toHaveLength(0);
    click("Start guided choice");
    for (let step = 0; step < 7; step += 1) click(step === 6 ? "Show directions" : "Next");
    await settle();
    click("Start again");
    await settle();
    expect(saves.at(-1)).toBeNull();
    expect(screen.getByText("The result will be saved in this project")).toBeTruthy();
  });

  it("shows the save error with a retry that sends the brief again", async () => {
    let fail = true;
    const onSave = vi.fn((_brief: CreativeBriefDraft | null) => (fail ? Promise.reject(new Error("Track project was not found: x")) : Promise.resolve()));
    setup({ initialBrief: null, onSave });
    click("Start guided choice");
    for (let step = 0; step < 7; step += 1) {
      fireEvent.click((screen.queryAllByRole("radio")[0] ?? screen.getAllByRole("checkbox")[0]) as HTMLElement);
      click(step === 6 ? "Show directions" : "Next");
    }
    await settle();
    expect(screen.getByText("Could not save the creative brief")).toBeTruthy();
    fail = false;
    click("Try again");
    await settle();
    expect(screen.getByText("Saved in this project")).toBeTruthy();
    expect(onSave).toHaveBeenCalledTimes(2);
    expect(onSave.mock.calls[1][0]).toBe(onSave.mock.calls[0][0]);
  });
});

describe("surprise path", () => {
  it("asks for a taste first, draws after 720 ms and never brings the foundation back on Another idea", async () => {
    vi.useFakeTimers();
    const { saves } = setup();
    click("Generate idea");
    const save = screen.getByRole("button", { name: "Save and generate" }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    const boxes = screen.getAllByRole("checkbox") as HTMLInputElement[];
    boxes.slice(0, 4).forEach((box) => fireEvent.click(box));
    expect(boxes.filter((box) => box.checked)).toHaveLength(3);
    expect(boxes[3].disabled).toBe(true);
    fireEvent.click(save);
    expect(screen.getByRole("button", { name: "Building an idea" })).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(719));
    expect(screen.queryByText("Your personal idea is ready")).toBeNull();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.getByText("Your personal idea is ready")).toBeTruthy();
    expect(JSON.parse(localStorage.getItem(PREFERENCE_PROFILE_STORAGE_KEY) ?? "null")?.favoriteDirectionIds).toHaveLength(3);

    for (let round = 0; round < 5; round += 1) {
      const before = saves.at(-1)!.choices[0].directionId;
      click("Another idea");
      await act(async () => vi.advanceTimersByTime(720));
      expect(saves.at(-1)!.choices.map((choice) => choice.directionId)).not.toContain(before);
    }
  });

  it("draws at once under reduced motion", async () => {
    vi.useFakeTimers();
    vi.stubGlobal("matchMedia", (query: string) => ({ matches: query.includes("reduce"), media: query }));
    localStorage.setItem(PREFERENCE_PROFILE_STORAGE_KEY, JSON.stringify({ version: 1, favoriteDirectionIds: ["house"], exploration: "familiar" }));
    setup();
    expect(screen.getByText("Your taste: House")).toBeTruthy();
    click("Generate idea");
    await act(async () => vi.advanceTimersByTime(0));
    expect(screen.getByText("Your personal idea is ready")).toBeTruthy();
  });
});
