import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { PDFDict, PDFDocument, PDFName } from "pdf-lib";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeHost, install_host } from "../bridge/test_host";
import { analysis } from "../check/testResults";
import { answer_pdf_request, type PdfBuildAnswer, type PdfBuildRequest } from "./projectPdfRequest";
import { build_project_html_report } from "./projectReportHtml";
import { project_report_file_name, project_report_file_stem } from "./projectReportModel";
import { FONT_ASSETS_FAILED, PDF_FONT_LICENCE_URL, PDF_FONT_URL, export_project_html_report, export_project_pdf_report } from "./projectReports";
import { historyEntry, project, version } from "./testProjects";

const fontPath = createRequire(import.meta.url).resolve("@expo-google-fonts/noto-sans/400Regular/NotoSans_400Regular.ttf");

/** jsdom runs no workers: this one answers the page's requests in the page, through the worker's own code. */
class InPageWorker {
  onmessage: ((event: { data: PdfBuildAnswer }) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  postMessage(request: PdfBuildRequest) {
    void answer_pdf_request(request).then((data) => this.onmessage?.({ data }));
  }
  terminate() {}
}

describe("project_report_file_stem", () => {
  it.each([
    ["   ", "project"],
    ["", "project"],
    ["!!!", "project"],
    ["Debut single (v2)", "Debut-single-v2"],
    ["Новый сингл: ёлка & Ёж", "Новый-сингл-ёлка-Ёж"],
    ["mix.v2.wav", "mix-v2-wav"],
    ["__a--b__", "__a--b__"],
    ["-edge-", "edge"],
    ["Café №5", "Caf-5"],
  ])("%j gives %j", (name, stem) => {
    expect(project_report_file_stem(name)).toBe(stem);
  });

  it("names both reports after the stem", () => {
    expect(project_report_file_name("  ", "html")).toBe("project-sonvira-project.html");
    expect(project_report_file_name("Сингл", "pdf")).toBe("Сингл-sonvira-project.pdf");
  });
});

const attack = "<img src=x onerror=alert(1)>";

describe("build_project_html_report", () => {
  const hostile = project("p", {
    name: `Name ${attack}`,
    referencePath: `/refs/${attack}.wav`,
    versions: [
      { ...version("b", historyEntry("b", { fileName: `late ${attack}.wav`, score: 8.25 })), label: `Label ${attack}`, notes: `Notes ${attack}` },
      { ...version("a", historyEntry("a", { score: 6, analysis: analysis({ integratedLufs: -16.04 }) })), label: "First & only" },
    ],
  });

  it("escapes every inserted text: no element comes from the project", () => {
    const html = build_project_html_report(hostile, "en");
    expect(html).not.toContain("<img");
    expect(html.match(/&lt;img src=x onerror=alert\(1\)&gt;/g)).toHaveLength(6);
    const page = new DOMParser().parseFromString(html, "text/html");
    expect(page.querySelectorAll("img, script")).toHaveLength(0);
    expect(page.title).toBe(`\u2068Name ${attack}\u2069 — Sonvira`);
    expect(page.querySelector("h1")?.textContent).toBe(`Name ${attack}`);
    expect(page.querySelector("header .muted")?.textContent).toBe(`2 versions · Pinned reference: /refs/${attack}.wav`);
    expect(page.querySelector("td strong")?.textContent).toBe(`Label ${attack}`);
    expect(page.querySelector("td p")?.textContent).toBe(`Notes ${attack}`);
  });

  it("lists every version in stored order with its file, target, score and loudness", () => {
    const page = new DOMParser().parseFromString(build_project_html_report(hostile, "en"), "text/html");
    expect([...page.querySelectorAll("th")].map((th) => th.textContent)).toEqual(["Version name", "File", "Playback target", "Technical readiness", "LUFS / dBTP"]);
    const rows = [...page.querySelectorAll("tbody tr")].map((row) => [...row.querySelectorAll("td")].slice(1).map((cell) => cell.innerHTML));
    expect(rows).toEqual([
      [`<bdi class="file-name">late ${attack.replace("<", "&lt;").replace(">", "&gt;")}<wbr>.wav</bdi>`, "Streaming — universal", "8.3/10", "-13.0 LUFS<br>-1.50 dBTP"],
      ['<bdi class="file-name">a<wbr>.wav</bdi>', "Streaming — universal", "6.0/10", "-16.0 LUFS<br>-1.50 dBTP"],
    ]);
    const strip = [...page.querySelectorAll(".comparison > div")].map((cell) => [cell.querySelector("span")?.textContent, cell.querySelector("strong")?.textContent]);
    expect(strip).toEqual([
      ["Technical readiness", "6.0 → 8.3"],
      ["Integrated LUFS", "-16.0 → -13.0 LUFS"],
      ["True Peak", "-1.50 → -1.50 dBTP"],
      ["Loudness Range", "6.0 → 6.0 LU"],
      ["Stereo Correlation", "0.50 → 0.50"],
    ]);
    expect(page.querySelector("footer")?.textContent).toBe("This report was generated locally. Audio files were not copied, modified or uploaded.");
  });

  it("in Russian, with one version and no comparison, and without loudness", () => {
    const single = project("p", {
      name: "Сингл",
      versions: [version("a", historyEntry("a", { analysis: analysis({ integratedLufs: null }) }))],
    });
    const page = new DOMParser().parseFromString(build_project_html_report(single, "ru"), "text/html");
    expect(page.documentElement.lang).toBe("ru");
    expect(page.querySelector(".brand")?.textContent).toBe("Sonvira · отчёт о ходе проекта");
    expect(page.querySelector(".comparison")).toBeNull();
    expect(page.querySelectorAll("tbody td")[4].innerHTML).toBe("-- LUFS<br>-1.50 dBTP");
  });
});

describe("export_project_html_report and export_project_pdf_report", () => {
  let host: FakeHost;
  const fetched: string[] = [];
  const sample = project("p", {
    name: "Новый сингл",
    versions: [version("b"), { ...version("a"), notes: "Первая версия\n\nбез лимитера" }],
  });

  const serve = (failing: string | null) =>
    vi.stubGlobal("fetch", async (url: string) => {
      fetched.push(url);
      if (url === failing) return new Response("missing", { status: 404 });
      return new Response(url === PDF_FONT_URL ? readFileSync(fontPath) : "SIL OPEN FONT LICENSE Version 1.1", { status: 200 });
    });

  beforeEach(() => {
    vi.stubGlobal("Worker", InPageWorker);
    host = new FakeHost();
    host.answers.set("save_analysis_report", (args) => ({ ok: (args as { path: string }).path }));
    host.answers.set("save_pdf_report", (args) => ({ ok: (args as { path: string }).path }));
    fetched.length = 0;
  });

  afterEach(() => {
    install_host(null);
    vi.unstubAllGlobals();
  });

  it("refuse outside the desktop application", async () => {
    install_host(null);
    await expect(export_project_html_report(sample, "en")).rejects.toThrow("Project report export requires the desktop application.");
    await expect(export_project_pdf_report(sample, "en")).rejects.toThrow("Project PDF export requires the desktop application.");
  });

  it("HTML: the titled dialog with the default name and one filter, the extension added, the page saved", async () => {
    install_host(host);
    host.answers.set("dialog:save", () => ({ ok: "/out/report" }));
    await expect(export_project_html_report(sample, "ru")).resolves.toBe("/out/report.html");
    expect(host.shellCalls("dialog:save")).toEqual([
      { title: "Сохранить отчёт проекта", defaultPath: "Новый-сингл-sonvira-project.html", filters: [{ name: "HTML", extensions: ["html"] }] },
    ]);
    const saved = host.calls.find((call) => call.name === "save_analysis_report")?.payload as { path: string; content: string };
    expect(saved.content).toBe(build_project_html_report(sample, "ru"));
  });

  it("PDF: a cancelled dialog answers null and fetches nothing", async () => {
    install_host(host);
    serve(null);
    await expect(export_project_pdf_report(sample, "en")).resolves.toBeNull();
    expect(host.shellCalls("dialog:save")).toEqual([
      { title: "Save Project PDF Report", defaultPath: "Новый-сингл-sonvira-project.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] },
    ]);
    expect(fetched).toEqual([]);
    expect(host.calls.some((call) => call.name === "save_pdf_report")).toBe(false);
  });

  it.each([
    ["the font", () => PDF_FONT_URL],
    ["the licence", () => PDF_FONT_LICENCE_URL],
  ])("PDF: %s failing to load stops the export before anything is saved", async (_name, failing) => {
    install_host(host);
    host.answers.set("dialog:save", () => ({ ok: "/out/report.pdf" }));
    serve(failing());
    await expect(export_project_pdf_report(sample, "en")).rejects.toThrow(FONT_ASSETS_FAILED);
    expect(new Set(fetched)).toEqual(new Set([PDF_FONT_URL, PDF_FONT_LICENCE_URL]));
    expect(host.calls.some((call) => call.name === "save_pdf_report")).toBe(false);
  });

  it("PDF: both assets fetched, the bytes sent as numbers, the extension kept in any case", async () => {
    install_host(host);
    host.answers.set("dialog:save", () => ({ ok: "/out/Report.PDF" }));
    serve(null);
    await expect(export_project_pdf_report(sample, "ru")).resolves.toBe("/out/Report.PDF");
    const { path, bytes } = host.calls.find((call) => call.name === "save_pdf_report")?.payload as { path: string; bytes: number[] };
    expect(path).toBe("/out/Report.PDF");
    expect(Array.isArray(bytes)).toBe(true);
    expect(bytes.every((byte) => Number.isInteger(byte) && byte >= 0 && byte <= 255)).toBe(true);
    const text = new TextDecoder("latin1").decode(new Uint8Array(bytes));
    expect(text.startsWith("%PDF-")).toBe(true);
    // The embedded font is a subset: far smaller than the 629 KB font file.
    expect(bytes.length).toBeLessThan(100_000);
    const document = await PDFDocument.load(new Uint8Array(bytes), { updateMetadata: false });
    const fonts = document.context
      .enumerateIndirectObjects()
      .map(([, object]) => object)
      .filter((object): object is PDFDict => object instanceof PDFDict && object.get(PDFName.of("Type")) === PDFName.of("Font"))
      .map((font) => font.get(PDFName.of("BaseFont"))?.toString());
    expect(fonts.length).toBeGreaterThan(0);
    for (const name of fonts) expect(name).toMatch(/^\/[A-Z]{6}\+NotoSans-Regular$/);
    expect(document.getTitle()).toBe("Новый сингл - Sonvira");
    expect(document.catalog.get(PDFName.of("Lang"))?.toString()).toBe("(ru-RU)");
    expect([document.getAuthor(), document.getCreator(), document.getSubject()]).toEqual(["Sonvira", "Sonvira", "отчёт о ходе проекта"]);
    expect(document.getKeywords()).toBe("Sonvira audio track project local report");
    expect(document.getProducer()).toBe("Sonvira local PDF report");
  });
});
