import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeHost, flush, install_host } from "../bridge/test_host";
import type { TrackProject } from "../types/records";
import { ProjectDirectionPanes } from "./ProjectDirectionPanes";
import { composedText } from "../test/text";

// Whole journeys through many renders: generous time on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const project = (id: string, name: string): TrackProject =>
  ({ id, name, notes: "", notesUpdatedAtMs: 0, creativeBrief: null }) as TrackProject;
const PROJECTS = [project("p1", "Night drive"), project("p2", "Sunrise")];

let host: FakeHost;
beforeEach(() => {
  host = new FakeHost();
  install_host(host);
  localStorage.clear();
});
afterEach(() => install_host(null));

async function completeQuestionnaire() {
  fireEvent.click(screen.getByRole("button", { name: "Start guided choice" }));
  for (let step = 0; step < 7; step += 1) {
    fireEvent.click((screen.queryAllByRole("radio")[0] ?? screen.getAllByRole("checkbox")[0]) as HTMLElement);
    fireEvent.click(screen.getByRole("button", { name: step === 6 ? "Show directions" : "Next" }));
  }
  await act(async () => {
    await flush();
  });
}

describe("project Direction panes", () => {
  it("keeps one workspace per shown project, hidden while another is on screen", async () => {
    const props = { language: "en" as const, projects: PROJECTS, onProjectsChange: vi.fn(), onError: vi.fn() };
    const view = render(<ProjectDirectionPanes {...props} shownProjectId="p1" />);
    expect(await screen.findByText(composedText("Choose a clear direction for Night drive"), {}, { timeout: 10_000 })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Start guided choice" }));
    view.rerender(<ProjectDirectionPanes {...props} shownProjectId="p2" />);
    expect(await screen.findByText(composedText("Choose a clear direction for Sunrise"))).toBeTruthy();
    view.rerender(<ProjectDirectionPanes {...props} shownProjectId={null} />);
    view.rerender(<ProjectDirectionPanes {...props} shownProjectId="p1" />);
    const pane = document.querySelector('[data-project-id="p1"]') as HTMLElement;
    expect(pane.hidden).toBe(false);
    expect(pane.querySelector(".creative-questionnaire")).not.toBeNull();
    expect((document.querySelector('[data-project-id="p2"]') as HTMLElement).hidden).toBe(true);
  });

  it("saves through set_project_creative_brief and shows a refused save in both places", async () => {
    host.answers.set("set_project_creative_brief", () => ({ err: "Track project was not found: p1" }));
    const onError = vi.fn();
    render(<ProjectDirectionPanes language="en" projects={PROJECTS} shownProjectId="p1" onProjectsChange={vi.fn()} onError={onError} />);
    await screen.findByText(composedText("Choose a clear direction for Night drive"), {}, { timeout: 10_000 });
    await completeQuestionnaire();
    const call = host.calls.find((item) => item.name === "set_project_creative_brief");
    expect(call?.payload).toMatchObject({ projectId: "p1", creativeBrief: { briefVersion: 1 } });
    expect(onError).toHaveBeenCalledTimes(1);
    expect(onError.mock.calls[0][0]).toContain("p1");
    expect(screen.getByText("Could not save the creative brief")).toBeTruthy();
  });
});
