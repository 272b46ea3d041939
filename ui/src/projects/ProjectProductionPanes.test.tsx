import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { install_host } from "../bridge/test_host";
import { profile_for } from "../test/productionFixtures";
import { ScriptedHost, type ScriptedCommands } from "../test/scriptedCommands";
import type { TrackProject } from "../types/records";
import { ProjectProductionPanes } from "./ProjectProductionPanes";
import { project } from "./testProjects";

// The command channel is the shared scripted host behind the real bridge; the project wrappers, the pane
// host and the lazily loaded workspace are the real code.
const host: ScriptedCommands = { calls: [], handlers: new Map() };

vi.setConfig({ testTimeout: 30_000 });

const settle = () =>
  act(async () => {
    for (let i = 0; i < 6; i += 1) await Promise.resolve();
  });

beforeEach(() => {
  host.calls = [];
  host.handlers.clear();
  install_host(new ScriptedHost(host));
});

afterEach(() => install_host(null));

describe("project Production panes", () => {
  const base = [project("p1", { name: "Night drive", updatedAtMs: 1 }), project("p2", { name: "Sunrise", updatedAtMs: 1 })];

  it("shows the loading line, then keeps one pane per shown project, hidden while another is on screen", async () => {
    const props = { language: "en" as const, projects: base, onProjectsChange: vi.fn(), onError: vi.fn(), onStatusChange: vi.fn() };
    const view = render(<ProjectProductionPanes {...props} shownProjectId="p1" />);
    expect(screen.getByText("Plan my track")).toBeTruthy();
    fireEvent.click(await screen.findByRole("button", { name: "Get my plan" }, { timeout: 10_000 }));
    view.rerender(<ProjectProductionPanes {...props} shownProjectId="p2" />);
    await screen.findAllByRole("button", { name: "Get my plan" });
    view.rerender(<ProjectProductionPanes {...props} shownProjectId="p1" />);
    const first = document.querySelector('[data-project-id="p1"]') as HTMLElement;
    expect(first.hidden).toBe(false);
    expect(first.querySelector(".production-profile-wizard")).not.toBeNull();
    expect((document.querySelector('[data-project-id="p2"]') as HTMLElement).hidden).toBe(true);
    // A deleted project's pane closes with it.
    view.rerender(<ProjectProductionPanes {...props} projects={[base[1]]} shownProjectId="p2" />);
    expect(document.querySelector('[data-project-id="p1"]')).toBeNull();
  });

  it("saves the plan through set_project_production_plan and starts again from the stored state", async () => {
    const profile = profile_for("beat");
    const stored = [project("p1", { name: "Night drive", updatedAtMs: 1, productionProfile: profile })];
    let answer: TrackProject[] = [];
    host.handlers.set("set_project_production_plan", (args) => {
      answer = [{ ...stored[0], updatedAtMs: 2, productionPlan: args.productionPlan as TrackProject["productionPlan"] }];
      return answer;
    });
    const onProjectsChange = vi.fn();
    const view = render(
      <ProjectProductionPanes language="en" projects={stored} shownProjectId="p1" onProjectsChange={onProjectsChange} onError={vi.fn()} onStatusChange={vi.fn()} />,
    );
    fireEvent.click(await screen.findByRole("button", { name: "Build production plan" }, { timeout: 10_000 }));
    fireEvent.click(screen.getByRole("button", { name: "Save plan" }));
    await settle();
    expect(host.calls.map((call) => call.name)).toEqual(["set_project_production_plan"]);
    expect(host.calls[0].args).toMatchObject({ projectId: "p1", productionPlan: { planVersion: 1, sourceProfile: profile } });
    expect(onProjectsChange).toHaveBeenCalledWith(answer);
    view.rerender(
      <ProjectProductionPanes language="en" projects={answer} shownProjectId="p1" onProjectsChange={onProjectsChange} onError={vi.fn()} onStatusChange={vi.fn()} />,
    );
    expect(screen.getByText("Plan saved in this project")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Save plan" })).toHaveProperty("disabled", true);
  });

  it("shows a refused profile save mapped in the screen's line and as the workspace's failure", async () => {
    host.handlers.set("set_project_production_profile", () => {
      throw "Track project was not found: p1";
    });
    const onError = vi.fn();
    render(
      <ProjectProductionPanes language="en" projects={base} shownProjectId="p1" onProjectsChange={vi.fn()} onError={onError} onStatusChange={vi.fn()} />,
    );
    fireEvent.click(await screen.findByRole("button", { name: "Get my plan" }, { timeout: 10_000 }));
    const choose = (name: string | RegExp) => fireEvent.click(screen.getByRole("radio", { name }));
    const next = () => fireEvent.click(screen.getByRole("button", { name: /Continue|Show my plan/ }));
    choose(/^Beat/);
    next();
    choose(/^Idea/);
    next();
    choose(/FL Studio/);
    next();
    choose("Simple");
    choose("Not prepared yet");
    choose("Stock only");
    next();
    fireEvent.click(screen.getByRole("button", { name: "Save profile" }));
    await settle();
    expect(host.calls[0]).toMatchObject({ name: "set_project_production_profile", args: { projectId: "p1" } });
    expect(onError).toHaveBeenCalledTimes(1);
    expect(onError.mock.calls[0][0]).toContain("p1");
    expect(screen.getByText("The profile could not be saved. Try again.")).toBeTruthy();
  });
});
