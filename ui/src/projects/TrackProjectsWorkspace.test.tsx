import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { check_project_paths } from "../api/projects";
import { FakeHost, flush, install_host } from "../bridge/test_host";
import { analysis, fileInfo } from "../check/testResults";
import type { TrackProject } from "../types/records";
import { NavigationRequests } from "../shell/navigationRequests";
import { ProjectComparison } from "./ProjectComparison";
import { TrackProjectsWorkspace } from "./TrackProjectsWorkspace";
import { historyEntry, project, version } from "./testProjects";

// The screen runs on the real bridge with a scripted host in place of the backend. The first render
// loads the whole screen's modules, which takes seconds on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

let host: FakeHost;

beforeEach(() => {
  host = new FakeHost();
  install_host(host);
});

afterEach(() => install_host(null));

const invoked = (name: string) => host.calls.filter((call) => call.kind === "invoke" && call.name === name);

/** Serves the list; `missing` names the stored paths whose files are gone. */
function serve(projects: TrackProject[], missing: readonly string[]) {
  host.answers.set("load_track_projects", () => ({ ok: projects }));
  host.answers.set("load_references", () => ({ ok: [] }));
  host.answers.set("check_project_paths", (args) => ({
    ok: (args as { paths: string[] }).paths.map((path) => ({ path, available: !missing.includes(path) })),
  }));
}

async function open(projects: TrackProject[], onOpenInCompare = vi.fn(), missing: readonly string[] = []) {
  serve(projects, missing);
  render(
    <TrackProjectsWorkspace
      language="en"
      currentEntry={null}
      openRequest={null}
      onOpenInCompare={onOpenInCompare}
      onStatusChange={() => undefined}
    />,
  );
  await act(flush);
  return onOpenInCompare;
}

// The requests the shell posts to the screen; each is acted on once.
const shellRequests = new NavigationRequests();

const tab = (name: string) => fireEvent.click(screen.getByRole("tab", { name }));

describe("version comparison", () => {
  const pair = (previousScore: number, currentScore: number, currentStereo: number | null = 0.5) =>
    project("p", {
      versions: [
        version("v2", historyEntry("e2", { score: currentScore, analysis: analysis({ stereoCorrelation: currentStereo, integratedLufs: -12 }) })),
        version("v1", historyEntry("e1", { score: previousScore })),
      ],
    });

  it.each([
    [8, 8.04, "The technical readiness score stayed almost the same.", "0.0"],
    [8, 8.06, "The technical readiness score increased.", "+0.1"],
  ])("a score from %s to %s", (before, after, sentence, scoreDelta) => {
    const p = pair(before, after);
    render(
      <ProjectComparison
        project={p}
        leftVersion={p.versions[1]}
        rightVersion={p.versions[0]}
        leftVersionId="v1"
        rightVersionId="v2"
        language="en"
        onLeftChange={() => undefined}
        onRightChange={() => undefined}
        canOpenMasters
        onOpenMasters={() => undefined}
      />,
    );
    expect(screen.getByText(sentence)).toBeTruthy();
    const score = document.querySelector('[data-metric="score"]') as HTMLElement;
    expect(within(score).getByText(scoreDelta)).toBeTruthy();
    expect(within(document.querySelector('[data-metric="loudness"]') as HTMLElement).getByText("+1.0 LUFS")).toBeTruthy();
  });

  it("leaves the stereo row out when one version lacks it, and the same version twice shows the note", async () => {
    const onOpen = await open([pair(8, 8.5, null)]);
    tab("Versions");
    expect(document.querySelector('[data-metric="stereo"]')).toBeNull();
    expect(document.querySelector('[data-metric="truePeak"]')).not.toBeNull();
    const listen = screen.getByRole("button", { name: "Listen A/B" }) as HTMLButtonElement;
    expect(listen.disabled).toBe(false);
    fireEvent.click(listen);
    expect(onOpen).toHaveBeenCalledWith("/music/e1.wav", "/music/e2.wav", "masters");

    fireEvent.change(screen.getByLabelText("To version"), { target: { value: "v1" } });
    expect(screen.getByText("Choose two different versions to see changes.")).toBeTruthy();
    expect(document.querySelector(".project-comparison-grid")).toBeNull();
    expect((screen.getByRole("button", { name: "Listen A/B" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("Listen A/B is disabled while a compared file is missing", async () => {
    await open([pair(8, 8.5)], vi.fn(), ["/music/e1.wav"]);
    await act(flush);
    tab("Versions");
    expect((screen.getByRole("button", { name: "Listen A/B" }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe("relinking a version", () => {
  const one = () => project("p", { versions: [version("v1", historyEntry("e1"))] });

  /** Opens the project with its one version's file missing and presses Locate File. */
  async function locate() {
    await open([one()], vi.fn(), ["/music/e1.wav"]);
    await act(flush);
    tab("Versions");
    fireEvent.click(screen.getByRole("button", { name: "Locate File" }));
    await act(flush);
    await act(flush);
  }

  it.each([
    ["a cancelled pick", () => ({ ok: null }), () => ({ ok: fileInfo() })],
    ["a failed inspection", () => ({ ok: "/music/new.wav" }), () => ({ err: "Audio file is corrupted: bad header" })],
  ])("%s sends no relink", async (_name, dialog, inspect) => {
    host.answers.set("dialog:open", dialog);
    host.answers.set("inspect_audio_file", inspect);
    await locate();
    expect(invoked("inspect_audio_file")).toHaveLength(dialog().ok === null ? 0 : 1);
    expect(invoked("relink_project_version_source")).toHaveLength(0);
  });

  it("a chosen and inspected file is relinked with its facts", async () => {
    host.answers.set("dialog:open", () => ({ ok: "/moved/e1.flac" }));
    host.answers.set("inspect_audio_file", () => ({ ok: fileInfo({ path: "/moved/e1.flac", fileName: "e1.flac", format: "flac" }) }));
    host.answers.set("relink_project_version_source", () => ({ ok: [one()] }));
    await locate();
    expect(invoked("relink_project_version_source").map((call) => call.payload)).toEqual([
      { projectId: "p", versionId: "v1", path: "/moved/e1.flac", fileName: "e1.flac", format: "flac" },
    ]);
    expect(screen.getByText("Version file relinked. Measurements and notes were preserved.")).toBeTruthy();
  });
});

describe("release checklist", () => {
  it("a refused tick springs back and shows the refusal", async () => {
    await open([project("p")]);
    tab("Readiness");
    host.answers.set("update_project_manual_item", () => ({ err: "Release checklist item was not found: cover-ready" }));
    const box = screen.getByRole("checkbox", { name: "Cover artwork is ready" }) as HTMLInputElement;
    fireEvent.click(box);
    await act(flush);
    expect(invoked("update_project_manual_item").map((call) => call.payload)).toEqual([
      { projectId: "p", itemId: "cover-ready", enabled: true, completed: true },
    ]);
    expect(box.checked).toBe(false);
    expect(screen.getByRole("status").textContent).toBe("Release checklist item was not found: cover-ready");
  });

  it("choosing Not selected sends null and turns every automatic check to Needs attention", async () => {
    const p = project("p", { versions: [version("v1", historyEntry("e1"))] });
    p.releaseReadiness.finalAnalysisId = "e1";
    await open([p]);
    tab("Readiness");
    expect(screen.getAllByText("Complete")).toHaveLength(9);
    host.answers.set("set_project_final_analysis", () => ({ ok: [{ ...p, releaseReadiness: { ...p.releaseReadiness, finalAnalysisId: null } }] }));
    fireEvent.change(screen.getByLabelText("Final checked version"), { target: { value: "" } });
    await act(flush);
    expect(invoked("set_project_final_analysis").map((call) => call.payload)).toEqual([{ projectId: "p", historyEntryId: null }]);
    expect(screen.getAllByText("Needs attention")).toHaveLength(9);
    expect(screen.getByText("Final checked version saved")).toBeTruthy();
  });

  it("ticking a custom task stores the name typed in its field", async () => {
    const p = project("p");
    p.releaseReadiness.customItems = [{ id: "c1", label: "Canvas", enabled: true, completed: false, createdAtMs: 1 }];
    await open([p]);
    tab("Readiness");
    host.answers.set("update_project_custom_item", () => ({ ok: [p] }));
    fireEvent.change(screen.getByLabelText("Task name: Canvas"), { target: { value: "Canvas video" } });
    fireEvent.click(screen.getByRole("checkbox", { name: "Mark Canvas as done" }));
    await act(flush);
    expect(invoked("update_project_custom_item").map((call) => call.payload)).toEqual([
      { projectId: "p", itemId: "c1", label: "Canvas video", enabled: true, completed: true },
    ]);
  });
});

describe("status lines", () => {
  it("a line said on one tab is not shown on another, and a new one shows where it is said", async () => {
    const p = project("p");
    await open([p]);
    tab("Files");
    host.answers.set("dialog:open", () => ({ ok: "/music/artwork.png" }));
    host.answers.set("add_project_linked_file", () => ({ ok: [p] }));
    fireEvent.click(screen.getByRole("button", { name: "Add File" }));
    await act(flush);
    expect(screen.getByRole("status").textContent).toBe("Linked file added");
    tab("Readiness");
    expect(screen.queryByText("Linked file added")).toBeNull();
    tab("Files");
    expect(screen.queryByText("Linked file added")).toBeNull();
  });
});

describe("refused fields", () => {
  /** The texts of the elements a field names as its description. */
  const description = (field: HTMLElement) =>
    (field.getAttribute("aria-describedby") ?? "")
      .split(" ")
      .filter((id) => id !== "")
      .map((id) => document.getElementById(id)?.textContent ?? "")
      .join(" ");
  const nameField = (within: string) => screen.getAllByLabelText("Project name").find((input) => input.closest(within))!;

  it.each([
    {
      field: "a new project's empty name",
      shownOn: "Overview",
      find: () => nameField(".project-create-row"),
      message: "Enter a project name",
      refuse: async () => {
        await open([project("p")]);
        fireEvent.click(screen.getByRole("button", { name: "New Project" }));
        fireEvent.click(screen.getByRole("button", { name: "Create Project" }));
      },
    },
    {
      field: "a rename to an empty name",
      shownOn: "Overview",
      find: () => nameField(".project-details-editor"),
      message: "Enter a project name",
      refuse: async () => {
        await open([project("p")]);
        const field = nameField(".project-details-editor");
        fireEvent.change(field, { target: { value: "  " } });
        fireEvent.keyDown(field, { key: "Enter" });
      },
    },
    {
      field: "a version with an empty name",
      shownOn: "Versions",
      find: () => screen.getByLabelText("Version name"),
      message: "Enter a version name",
      refuse: async () => {
        serve([project("p")], []);
        render(
          <TrackProjectsWorkspace language="en" currentEntry={historyEntry("mix")} openRequest={null} onOpenInCompare={vi.fn()} onStatusChange={() => undefined} />,
        );
        await act(flush);
        tab("Versions");
        fireEvent.change(screen.getByLabelText("Version name"), { target: { value: "" } });
        const add = screen.getByRole("button", { name: "Add Version" });
        add.focus();
        fireEvent.click(add);
      },
    },
  ])("marks $field invalid, described by the refusal, and moves the focus to it", async ({ refuse, find, message, shownOn }) => {
    await refuse();
    await act(flush);
    const field = find();
    expect(screen.getByRole("status").textContent).toBe(message);
    expect(field.getAttribute("aria-invalid")).toBe("true");
    expect(description(field)).toBe(message);
    expect(document.activeElement).toBe(field);
    // once the line is gone the field is no longer marked
    tab("Files");
    tab(shownOn);
    expect(screen.queryByText(message)).toBeNull();
    expect(find().getAttribute("aria-invalid")).toBeNull();
    expect(find().getAttribute("aria-describedby")).toBeNull();
  });
});

describe("project notes", () => {
  it("a stored answer does not put older notes back while newer typing waits for its save", async () => {
    await open([project("p")]);
    let release: (notes: string) => void = () => undefined;
    host.answers.set(
      "update_track_project_notes",
      () => new Promise((resolve) => (release = (notes) => resolve({ ok: [project("p", { notes, notesUpdatedAtMs: 1 })] }))),
    );
    const area = screen.getByPlaceholderText("Session decisions, changes and items to check") as HTMLTextAreaElement;
    fireEvent.change(area, { target: { value: "Vocal" } });
    fireEvent.blur(area);
    await act(flush);
    fireEvent.change(area, { target: { value: "Vocal up" } });
    await act(async () => release("Vocal"));
    await act(flush);
    expect(area.value).toBe("Vocal up");
    expect(screen.getByText("Saving…")).toBeTruthy();

    fireEvent.blur(area);
    await act(flush);
    await act(async () => release("Vocal up"));
    await act(flush);
    expect(invoked("update_track_project_notes").map((call) => (call.payload as { notes: string }).notes)).toEqual(["Vocal", "Vocal up"]);
    expect(area.value).toBe("Vocal up");
    expect(screen.queryByText("Saving…")).toBeNull();
  });
});

describe("open requests", () => {
  it("a request for a project and its Versions tab shows them, also when another project is shown", async () => {
    const projects = [project("a"), project("b", { versions: [version("v1")] })];
    serve(projects, []);
    const props = { language: "en" as const, currentEntry: null, onOpenInCompare: vi.fn(), onStatusChange: () => undefined };
    const { rerender } = render(<TrackProjectsWorkspace {...props} openRequest={null} />);
    await act(flush);
    expect(screen.getByRole("heading", { name: "Project a" })).toBeTruthy();
    rerender(<TrackProjectsWorkspace {...props} openRequest={shellRequests.post({ projectId: "b", tab: "versions" })} />);
    await act(flush);
    expect(screen.getByRole("heading", { name: "Project b" })).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Versions" }).getAttribute("aria-selected")).toBe("true");
    expect(screen.getByText("1 versions")).toBeTruthy();
  });

  it("a request already served is not served again when the screen is built anew", async () => {
    const projects = [project("a"), project("b", { versions: [version("v1")] })];
    serve(projects, []);
    const props = { language: "en" as const, currentEntry: null, onOpenInCompare: vi.fn(), onStatusChange: () => undefined };
    const request = shellRequests.post({ projectId: "b", tab: "versions" });
    const first = render(<TrackProjectsWorkspace {...props} openRequest={request} />);
    await act(flush);
    expect(screen.getByRole("heading", { name: "Project b" })).toBeTruthy();
    first.unmount();
    render(<TrackProjectsWorkspace {...props} openRequest={request} />);
    await act(flush);
    expect(screen.getByRole("heading", { name: "Project a" })).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Overview" }).getAttribute("aria-selected")).toBe("true");
  });
});

describe("check_project_paths", () => {
  it("sends 251 paths in two calls and joins the answers in order", async () => {
    host.answers.set("check_project_paths", (args) => ({
      ok: (args as { paths: string[] }).paths.map((path) => ({ path, available: !path.endsWith("/250") })),
    }));
    const paths = Array.from({ length: 251 }, (_, index) => `/p/${index}`);
    const answers = await check_project_paths(paths);
    expect(invoked("check_project_paths").map((call) => (call.payload as { paths: string[] }).paths.length)).toEqual([250, 1]);
    expect(answers.map((answer) => answer.path)).toEqual(paths);
    expect(answers[250].available).toBe(false);
  });
});

describe("report export from the Versions tab", () => {
  it("shows the buttons only with versions, marks the running export and shows what it gave", async () => {
    const statuses: string[] = [];
    serve([project("empty", { name: "Empty" }), project("p", { name: "Single", versions: [version("v1")] })], []);
    render(
      <TrackProjectsWorkspace
        language="en"
        currentEntry={null}
        openRequest={shellRequests.post({ projectId: "empty", tab: "versions" })}
        onOpenInCompare={vi.fn()}
        onStatusChange={(text) => statuses.push(text)}
      />,
    );
    await act(flush);
    expect(screen.queryByRole("button", { name: "PDF Report" })).toBeNull();
    fireEvent.change(screen.getByLabelText("Active project"), { target: { value: "p" } });
    await act(flush);

    // A save dialog that is still open: the HTML button reads Exporting and both are disabled.
    let answer: (value: { ok: string | null }) => void = () => undefined;
    host.answers.set("dialog:save", () => new Promise((resolve) => (answer = resolve)));
    fireEvent.click(screen.getByRole("button", { name: "HTML" }));
    await act(flush);
    const pdf = screen.getByRole("button", { name: "PDF Report" }) as HTMLButtonElement;
    const html = screen.getByRole("button", { name: "Exporting" }) as HTMLButtonElement;
    expect([pdf.disabled, html.disabled]).toEqual([true, true]);

    // Cancelled: nothing is shown and both buttons come back.
    await act(async () => answer({ ok: null }));
    await act(flush);
    expect(screen.queryByRole("status")).toBeNull();
    expect(statuses).toEqual([]);
    expect((screen.getByRole("button", { name: "HTML" }) as HTMLButtonElement).disabled).toBe(false);

    host.answers.set("dialog:save", () => ({ ok: "/out/single" }));
    host.answers.set("save_analysis_report", (args) => ({ ok: (args as { path: string }).path }));
    fireEvent.click(screen.getByRole("button", { name: "HTML" }));
    await act(flush);
    await act(flush);
    expect(screen.getByRole("status").textContent).toBe("Project report saved: /out/single.html");
    expect(statuses).toEqual(["Project report saved: /out/single.html"]);

    host.answers.set("save_analysis_report", () => ({ err: "Could not save report: No such file or directory (os error 2)" }));
    fireEvent.click(screen.getByRole("button", { name: "HTML" }));
    await act(flush);
    await act(flush);
    expect(screen.getByRole("status").textContent).toBe("The chosen folder does not exist.");
    expect(statuses.at(-1)).toBe("Could not export the project report");
  });
});
