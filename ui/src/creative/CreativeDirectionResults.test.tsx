import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeHost, flush, install_host } from "../bridge/test_host";
import { generate_creative_brief } from "./briefGenerator";
import type { CreativeQuestionnaireAnswers } from "../types/records";
import { CreativeDirectionResults, type CreativeDirectionResultsProps } from "./CreativeDirectionResults";
import { find_creative_direction } from "./directionCatalog";
import { creative_save_badge } from "./saveStatus";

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

const result = generate_creative_brief(TRAP_ANSWERS);

function renderResults(props: Partial<CreativeDirectionResultsProps> = {}) {
  const actions = {
    onRetrySave: vi.fn(),
    onEdit: vi.fn(),
    onReroll: vi.fn(),
    onEditPreferences: vi.fn(),
    onRequestSaveToProject: vi.fn(),
    onRestart: vi.fn(),
  };
  render(
    <CreativeDirectionResults language="en" result={result} saveState="saved" isGeneratingIdea={false} {...actions} {...props} />,
  );
  return actions;
}

const footerLabels = () =>
  within(document.querySelector(".creative-results-actions") as HTMLElement)
    .getAllByRole("button")
    .map((button) => `${button.textContent}${(button as HTMLButtonElement).disabled ? " (disabled)" : ""}`);

let host: FakeHost;
beforeEach(() => {
  host = new FakeHost();
  install_host(host);
});
afterEach(() => {
  cleanup();
  install_host(null);
});

describe("save badge", () => {
  it.each([
    ["project", "idle", "creative.save.auto", "neutral", false],
    ["project", "dirty", "creative.save.dirty", "neutral", false],
    ["project", "saving", "creative.save.saving", "neutral", false],
    ["project", "saved", "creative.save.saved", "success", false],
    ["project", "error", "creative.save.error", "danger", true],
    ["standalone", "dirty", "creative.save.sessionResult", "neutral", false],
    ["standalone", "idle", "creative.save.session", "neutral", false],
    ["standalone", "error", "creative.save.session", "neutral", false],
  ] as const)("%s / %s reads %s", (mode, state, key, tone, retry) => {
    expect(creative_save_badge(mode, state)).toEqual({ key, tone, retry });
  });
});

describe("results footer", () => {
  it.each([
    ["guided, project", { mode: "guided" }, ["Edit answers", "Start again"]],
    ["random, project", { mode: "random" }, ["Another idea", "Tune taste", "Start again"]],
    ["random, standalone", { mode: "random", persistenceMode: "standalone" }, ["Save to project", "Another idea", "Tune taste", "Start again"]],
    ["guided, standalone without a brief handed over", { persistenceMode: "standalone", onRequestSaveToProject: undefined }, ["Edit answers", "Start again"]],
    ["random while drawing", { mode: "random", persistenceMode: "standalone", isGeneratingIdea: true }, ["Save to project (disabled)", "Picking another (disabled)", "Tune taste (disabled)", "Start again (disabled)"]],
    ["guided while saving", { saveState: "saving" }, ["Edit answers (disabled)", "Start again (disabled)"]],
  ] as const)("%s", (_name, props, expected) => {
    renderResults(props as Partial<CreativeDirectionResultsProps>);
    expect(footerLabels()).toEqual(expected);
  });

  it("offers Try again only for a failed project save and calls the retry", () => {
    const actions = renderResults({ saveState: "error" });
    expect(screen.getByText("Could not save the creative brief")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(actions.onRetrySave).toHaveBeenCalledTimes(1);
  });
});

describe("results content", () => {
  it("shows the foundation's tempo and each production sentence exactly once", () => {
    renderResults();
    const direction = find_creative_direction(result.recommendations[0].directionId)!;
    const template = direction.production;
    const tempo = `${template.tempo.minBpm}-${template.tempo.maxBpm} BPM`;
    const text = document.body.textContent ?? "";
    expect(text.split(tempo).length - 1).toBe(2);
    for (const key of ["groove", "drums", "bass", "harmony", "instruments", "vocal", "arrangement", "soundDesign"] as const) {
      expect(text.split(template[key].en).length - 1, key).toBe(1);
    }
    expect(document.querySelectorAll(".creative-result-card").length).toBe(2);
    expect(document.querySelector(".creative-foundation-result .creative-result-reasons")).toBeNull();
  });
});

describe("reference panel", () => {
  const findButtons = () => Array.from(document.querySelectorAll<HTMLButtonElement>(".creative-reference-find"));

  it.each([
    ["ru", "yandex-music", "Яндекс Музыка", "Найти"],
    ["en", "spotify", "Spotify", "Find"],
  ] as const)("starts on the language's service (%s)", (language, platform, name, find) => {
    renderResults({ language });
    expect((document.querySelector(".creative-reference-platform select") as HTMLSelectElement).value).toBe(platform);
    const direction = find_creative_direction(result.recommendations[0].directionId)!;
    const track = direction.referenceCuration.tracks[0];
    expect(findButtons()[0].getAttribute("aria-label")).toBe(`${find} ${track.artist} ${track.title}: ${name}`);
  });

  it("shows one error line for a refused search, re-enables every button, and clears it on a service switch", async () => {
    let settle: (envelope: { err: string }) => void = () => undefined;
    host.answers.set("open_creative_reference_search", () => new Promise((resolve) => (settle = resolve)));
    renderResults();
    const direction = find_creative_direction(result.recommendations[0].directionId)!;
    const track = direction.referenceCuration.tracks[0];

    fireEvent.click(findButtons()[0]);
    expect(findButtons()[0].textContent).toBe("Opening");
    expect(findButtons()[0].getAttribute("aria-busy")).toBe("true");
    expect(findButtons().every((button) => button.disabled)).toBe(true);
    expect(host.calls.at(-1)).toMatchObject({ name: "open_creative_reference_search", payload: { platform: "spotify", searchQuery: track.searchQuery } });

    await act(async () => {
      settle({ err: "Could not start the browser" });
      await flush();
    });
    expect(screen.getAllByText("Could not open the search. Check that a default browser is available.")).toHaveLength(1);
    expect(screen.queryByText("Could not start the browser")).toBeNull();
    expect(findButtons().every((button) => !button.disabled)).toBe(true);

    fireEvent.change(document.querySelector(".creative-reference-platform select")!, { target: { value: "apple-music" } });
    expect(screen.queryByText("Could not open the search. Check that a default browser is available.")).toBeNull();
    expect(findButtons()[0].getAttribute("aria-label")).toMatch(/: Apple Music$/);
  });

  it("switches the listening guide to the chosen role's direction", () => {
    renderResults();
    fireEvent.click(screen.getByRole("button", { name: "Influence" }));
    const influence = find_creative_direction(result.recommendations[1].directionId)!;
    expect(document.querySelector(".creative-reference-panel h4")?.textContent).toBe(`Reference tracks for ${influence.name.en}`);
  });
});
