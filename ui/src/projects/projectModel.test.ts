import { describe, expect, it } from "vitest";
import { map_error_message } from "../bridge/errors";
import { analysis } from "../check/testResults";
import { UiTextDictionary } from "../i18n/dictionary";
import { translate } from "../i18n/translate";
import {
  apply_projects,
  musical_insight_context,
  next_version_number,
  path_last_component,
  pick_compared_versions,
  project_drafts,
  project_paths,
  version_compare_files,
  version_comparison_trend,
} from "./projectModel";
import { historyEntry, project, version } from "./testProjects";

describe("apply_projects", () => {
  const list = [project("a"), project("b")];
  it.each([
    ["keeps the selected project", "b", undefined, "b"],
    ["takes the preferred project", "a", "b", "b"],
    ["falls back to the first when the selected one is gone", "gone", undefined, "a"],
    ["falls back to the first when the preferred one is gone", "b", "gone", "a"],
    ["a null preference keeps the selected one", "b", null, "b"],
  ] as const)("%s", (_name, current, preferred, expected) => {
    const next = apply_projects(list, current, preferred);
    expect(next.selectedId).toBe(expected);
    expect(next.projects.map((p) => p.id)).toEqual(["a", "b"]);
  });

  it("an empty list selects nothing", () => {
    expect(apply_projects([], "a")).toEqual({ projects: [], selectedId: "" });
  });
});

describe("project_drafts", () => {
  // Each case: the stored name and notes, the notes typed and not yet stored, what the editors show.
  // The last column before the result is what the editor holds now for the same project.
  it.each<[string, string | undefined, string | undefined, string | undefined, string | undefined, ReturnType<typeof project_drafts>]>([
    ["the stored project", "Single", "mix notes", undefined, undefined, { name: "Single", notes: "mix notes", saving: false }],
    ["typed notes win over the stored ones and are saving", "Single", "mix notes", "new notes", undefined, { name: "Single", notes: "new notes", saving: true }],
    ["notes typed empty are still typed notes", "Single", "mix notes", "", undefined, { name: "Single", notes: "", saving: true }],
    ["no project", undefined, undefined, undefined, undefined, { name: "", notes: "", saving: false }],
    ["a trailing space stays once its notes are stored", "Single", "Kick louder,", undefined, "Kick louder, ", { name: "Single", notes: "Kick louder, ", saving: false }],
    ["a trailing new line and leading spaces stay", "Single", "Kick\nbass", undefined, "  Kick\nbass\n", { name: "Single", notes: "  Kick\nbass\n", saving: false }],
    ["white space beyond ASCII is trimmed as the store does", "Single", "Kick", undefined, "Kick\u00a0\u3000", { name: "Single", notes: "Kick\u00a0\u3000", saving: false }],
    ["blank notes stored as empty stay blank", "Single", "", undefined, " \n", { name: "Single", notes: " \n", saving: false }],
    ["stored notes that say something else replace the editor", "Single", "changed elsewhere", undefined, "Kick louder, ", { name: "Single", notes: "changed elsewhere", saving: false }],
    ["a space inside the text is not trimming", "Single", "Kick louder,bass", undefined, "Kick louder, bass", { name: "Single", notes: "Kick louder,bass", saving: false }],
    ["typed notes still win over the editor's older text", "Single", "old", "new ", "old ", { name: "Single", notes: "new ", saving: true }],
  ])("%s", (_what, name, notes, unsaved, editor, shown) => {
    expect(project_drafts(name, notes, unsaved, editor)).toEqual(shown);
  });
});

describe("version_comparison_trend", () => {
  const scored = (id: string, score: number) => version(id, historyEntry(`entry-${id}`, { score }));
  it.each<[string, ReturnType<typeof scored>, ReturnType<typeof scored>, string | null]>([
    // Both selects on one version, as right after a second version is added: no trend at all.
    ["the same version on both sides", scored("1", 4.5), scored("1", 4.5), null],
    ["a rise of 0.9", scored("1", 4.5), scored("2", 5.4), "better"],
    ["a rise of 0.04", scored("1", 5), scored("2", 5.04), "same"],
    ["a rise of 0.06", scored("1", 5), scored("2", 5.06), "better"],
    ["a fall of 0.06", scored("2", 5.06), scored("1", 5), "lower"],
  ])("%s", (_what, from, to, trend) => {
    expect(version_comparison_trend(from, to)).toBe(trend);
  });
});

describe("pick_compared_versions", () => {
  const v = (id: string) => version(id);
  it("defaults to the second newest against the newest, and to nothing without versions", () => {
    expect(pick_compared_versions([v("3"), v("2"), v("1")], { fromId: "", toId: "" })).toEqual({ fromId: "2", toId: "3" });
    expect(pick_compared_versions([v("1")], { fromId: "", toId: "" })).toEqual({ fromId: "", toId: "1" });
    expect(pick_compared_versions([], { fromId: "x", toId: "y" })).toEqual({ fromId: "", toId: "" });
  });

  it("after a second version is added the remembered To still names the first, so both name it", () => {
    const one = pick_compared_versions([v("1")], { fromId: "", toId: "" });
    expect(pick_compared_versions([v("2"), v("1")], one)).toEqual({ fromId: "1", toId: "1" });
  });

  it("another project and back start from the defaults", () => {
    const first = [v("a3"), v("a2"), v("a1")];
    const chosen = { fromId: "a1", toId: "a2" };
    expect(pick_compared_versions(first, chosen)).toEqual(chosen);
    const other = pick_compared_versions([v("b2"), v("b1")], chosen);
    expect(other).toEqual({ fromId: "b1", toId: "b2" });
    expect(pick_compared_versions(first, other)).toEqual({ fromId: "a2", toId: "a3" });
  });
});

describe("project_paths", () => {
  it("collects reference, linked files and versions in list order without repeats", () => {
    const projects = [
      project("a", {
        referencePath: "/ref.wav",
        linkedFiles: [{ id: "l", label: "cover.png", path: "/cover.png", addedAtMs: 1 }],
        versions: [version("v", historyEntry("e", { path: "/mix.wav" }))],
      }),
      project("b", { referencePath: "/ref.wav", versions: [version("w", historyEntry("f", { path: "/mix.wav" }))] }),
    ];
    expect(project_paths(projects)).toEqual(["/ref.wav", "/cover.png", "/mix.wav"]);
    expect(project_paths([project("c")])).toEqual([]);
  });
});

describe("version_compare_files", () => {
  const shown = (referencePath: string | null) =>
    project("p", { referencePath, versions: [version("v1", historyEntry("e1", { path: "/mix-1.wav" })), version("v2", historyEntry("e2", { path: "/mix-2.wav" }))] });
  // Each case: the project's reference, what the path check answered for it, the version opened, the files to Compare.
  it.each<[string, string | null, boolean | null, string, ReturnType<typeof version_compare_files>]>([
    ["the version with the project's reference", "/ref.wav", true, "v2", { trackPath: "/mix-2.wav", referencePath: "/ref.wav" }],
    ["a reference not checked yet still goes", "/ref.wav", null, "v1", { trackPath: "/mix-1.wav", referencePath: "/ref.wav" }],
    ["a missing reference stays out", "/ref.wav", false, "v1", { trackPath: "/mix-1.wav", referencePath: null }],
    ["a project without a reference", null, null, "v1", { trackPath: "/mix-1.wav", referencePath: null }],
    ["a version the project no longer has", "/ref.wav", true, "gone", null],
  ])("%s", (_what, referencePath, available, versionId, files) => {
    const availability = new Map(available === null ? [] : [["/ref.wav", available]]);
    expect(version_compare_files(shown(referencePath), versionId, availability)).toEqual(files);
  });
});

describe("path_last_component", () => {
  it.each([
    ["/music/mix.wav", "mix.wav"],
    ["C:\\Music\\Mix\\final.wav", "final.wav"],
    ["/music/folder/", "folder"],
    ["mix.wav", "mix.wav"],
    ["///", "///"],
    ["", ""],
  ])("%s → %s", (path, expected) => {
    expect(path_last_component(path)).toBe(expected);
  });
});

describe("version labels and the musical context", () => {
  it("the default label after three versions reads Version 4", () => {
    const number = next_version_number(project("p", { versions: [version("3"), version("2"), version("1")] }));
    expect(translate("en", "projects.defaultVersionLabel", { number })).toBe("Version 4");
    expect(translate("ru", "projects.defaultVersionLabel", { number })).toBe("Версия 4");
  });

  it("the musical context comes from the final version's analysis only", () => {
    const musicalAnalysis = { bpm: 120 } as never;
    const entry = historyEntry("e", { analysis: analysis({ musicalAnalysis }) });
    const base = project("p", { versions: [version("v", entry)] });
    const withFinal = { ...base, releaseReadiness: { ...base.releaseReadiness, finalAnalysisId: "e" } };
    expect(musical_insight_context(withFinal)).toEqual({ sourceHistoryEntryId: "e", sourceFileName: "e.wav", musicalAnalysis });
    expect(musical_insight_context(base)).toBeNull();
  });
});

describe("project texts", () => {
  // Names and units that read the same in both languages.
  const SAME = new Set(["projects.status.mastering", "projects.exportHtml", "release.manual.isrcReceived", "release.manual.upcReceived"]);
  it("every projects and release text has a Russian text of its own", () => {
    const en = UiTextDictionary.en as Record<string, string>;
    const ru = UiTextDictionary.ru as Record<string, string>;
    const keys = Object.keys(en).filter((key) => key.startsWith("projects.") || key.startsWith("release."));
    expect(keys.length).toBe(105 + 63);
    const same = keys.filter((key) => ru[key] === undefined || (ru[key] === en[key] && !SAME.has(key)));
    expect(same).toEqual([]);
  });

  it("the store's limit and checklist refusals read in Russian", () => {
    expect(map_error_message("ru", "The project list cannot contain more than 50 projects.")).toBe("В списке может быть не больше 50 проектов.");
    expect(map_error_message("ru", "A project cannot contain more than 100 versions.")).toBe("В проекте может быть не больше 100 версий.");
    expect(map_error_message("ru", "A project cannot contain more than 100 linked files.")).toBe(
      "В проекте может быть не больше 100 связанных файлов.",
    );
    expect(map_error_message("ru", "Release checklist item was not found: custom-7")).toBe("Пункт чек-листа релиза не найден: custom-7");
    expect(map_error_message("en", "Release checklist item was not found: custom-7")).toBe("Release checklist item was not found: custom-7");
  });
});
