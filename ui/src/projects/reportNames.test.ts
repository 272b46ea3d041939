import { describe, expect, it } from "vitest";
import { build_html_report } from "../check/history/reportHtml";
import { savedEntry } from "../check/history/reportFixture";
import type { AnalysisHistoryEntry } from "../types/records";
import { build_project_html_report } from "./projectReportHtml";
import { historyEntry, project, version } from "./testProjects";

// A right-to-left override inside a name reverses everything after it up to the end of its paragraph
// unless the name is isolated. Both reports must show every name as a run of its own, with the page's
// own words outside that run.

const RLO = "\u202E";
const FSI = "\u2068";
const PDI = "\u2069";

/** The name with an override in its middle, as a hostile or unlucky file name carries it. */
const spoof = (stem: string) => `${stem}${RLO}vaw.exe`;

const parse = (html: string) => new DOMParser().parseFromString(html, "text/html");

/** The text of `element` without what its `bdi` descendants hold. */
function text_outside_isolates(element: Element): string {
  const copy = element.cloneNode(true) as Element;
  copy.querySelectorAll("bdi").forEach((isolate) => isolate.replaceWith("[name]"));
  return copy.textContent ?? "";
}

const entry: AnalysisHistoryEntry = (() => {
  const base = savedEntry();
  return {
    ...base,
    fileName: spoof("mix "),
    path: `/music/${spoof("mix ")}`,
    appVersion: spoof("1.0"),
    fileInfo: base.fileInfo && { ...base.fileInfo, codec: spoof("PCM ") },
  };
})();

const withFinding: AnalysisHistoryEntry = {
  ...entry,
  exportCheck: {
    status: "attention",
    passedCount: 0,
    warningCount: 1,
    findings: [
      {
        id: "codec-read",
        category: "codec",
        severity: "pass",
        messageKey: "exportChecker.finding.codecRead",
        replacements: { codec: spoof("PCM ") },
      },
    ],
  },
};

const trackProject = project("p", {
  name: spoof("Night drive "),
  referencePath: `/refs/${spoof("club ")}`,
  versions: [
    { ...version("b", historyEntry("b", { fileName: spoof("late ") })), label: spoof("Master "), notes: spoof("louder ") },
    version("a", historyEntry("a")),
  ],
});

/** The first element of `page` that `selector` finds. */
const at = (selector: string) => (page: Document) => page.querySelector(selector);
/** The grid row whose label is `label`. */
const row = (label: string) => (page: Document) =>
  [...page.querySelectorAll(".row")].find((candidate) => candidate.children[0]?.textContent === label) ?? null;

const analysisPage = () => parse(build_html_report(entry, "en", null, { includeLocalPath: true }));
const projectPage = () => parse(build_project_html_report(trackProject, "en"));

describe("names in the HTML reports", () => {
  it.each([
    ["analysis: file name heading", analysisPage, at("h1"), entry.fileName, "[name]"],
    ["analysis: source path", analysisPage, at(".path"), entry.path, "Local source path[name]"],
    ["analysis: codec row", analysisPage, row("Codec"), entry.fileInfo!.codec, "Codec[name]"],
    ["analysis: versions in the footer", analysisPage, at("footer"), entry.appVersion, "The report was generated locally. No audio or measurements were uploaded.Sonvira [name] · [name]"],
    ["project: name heading", projectPage, at("h1"), trackProject.name, "[name]"],
    ["project: pinned reference in the count line", projectPage, at("header .muted"), trackProject.referencePath!, "2 versions · Pinned reference: [name]"],
    ["project: version name", projectPage, at("tbody tr:first-child td:first-child strong"), trackProject.versions[0].label, "[name]"],
    ["project: version notes", projectPage, at("tbody tr:first-child td p"), trackProject.versions[0].notes, "[name]"],
    ["project: file name", projectPage, at("tbody tr:first-child td:nth-child(2)"), trackProject.versions[0].historyEntry.fileName, "[name]"],
  ])("%s sits alone in a bdi, the page's text outside it", (_case, page, find, name, outside) => {
    const element = find(page());
    expect(element).not.toBeNull();
    const isolates = [...element!.querySelectorAll("bdi")];
    expect(isolates.map((isolate) => isolate.textContent)).toContain(name);
    expect(name).toContain(RLO);
    expect(text_outside_isolates(element!)).toBe(outside);
    expect(text_outside_isolates(element!)).not.toContain(RLO);
  });

  it("leaves no override outside an isolate anywhere on either page", () => {
    for (const page of [analysisPage(), projectPage(), parse(build_html_report(withFinding, "ru", entry, { includeLocalPath: true }))]) {
      const body = page.querySelector("main")!.cloneNode(true) as Element;
      body.querySelectorAll("bdi").forEach((isolate) => isolate.remove());
      // Values inside a composed sentence are isolated by the isolate marks instead.
      const loose = (body.textContent ?? "").replace(new RegExp(`${FSI}[^${PDI}]*${PDI}`, "g"), "");
      expect(loose).not.toContain(RLO);
    }
  });

  it("isolates a value inside a composed finding sentence, keeping its own words outside", () => {
    const page = parse(build_html_report(withFinding, "en", null));
    const finding = [...page.querySelectorAll("li")].find((item) => item.textContent?.startsWith("Container codec"));
    expect(finding?.textContent).toBe(`Container codec was read correctly: ${FSI}PCM ${RLO}vaw.exe${PDI}.`);
  });

  it.each([
    ["analysis", () => parse(build_html_report(entry, "en", null)), `${FSI}${entry.fileName}${PDI} — Sonvira`],
    ["project", projectPage, `${FSI}${trackProject.name}${PDI} — Sonvira`],
  ])("the %s page title ends the name before its own words", (_case, page, title) => {
    expect(page().title).toBe(title);
  });

  it("keeps the stored name as it is, control character included", () => {
    expect(analysisPage().querySelector("h1 bdi")?.textContent).toBe(`mix ${RLO}vaw.exe`);
    expect(projectPage().querySelector("h1 bdi")?.textContent).toBe(`Night drive ${RLO}vaw.exe`);
  });
});
