import { describe, expect, it } from "vitest";
import { build_html_report, escape_html, file_name_html } from "./reportHtml";
import { serialize_json_report } from "./reportJson";
import { cleanEntry, savedEntry } from "./reportFixture";
import { imported_report_entry, validate_imported_report } from "./reportValidation";
import type { AnalysisHistoryEntry } from "../../types/records";

const parse = (html: string) => new DOMParser().parseFromString(html, "text/html");
const headings = (doc: Document) => Array.from(doc.querySelectorAll("main > section > h2, main > section > .section-heading > h2")).map((h) => h.textContent);
const rows = (doc: Document, heading: string) => {
  const section = Array.from(doc.querySelectorAll("section")).find((s) => s.querySelector("h2")?.textContent === heading);
  return Object.fromEntries(Array.from(section?.querySelectorAll(".row") ?? []).map((row) => [row.children[0].textContent, row.children[1].textContent]));
};

describe("build_html_report", () => {
  const previous = savedEntry({ id: "analysis-1", createdAtMs: 1_764_000_000_000, score: 3.4 });
  const entry = savedEntry();

  it("lays out the sections in order with the saved facts", () => {
    const doc = parse(build_html_report(entry, "en", previous, { includeLocalPath: true }));
    expect(doc.documentElement.lang).toBe("en");
    expect(doc.title).toBe("\u2068clipping.wav\u2069 — Sonvira");
    expect(doc.querySelector(".brand")?.textContent).toBe("Sonvira · local technical report");
    expect(doc.querySelector("h1")?.textContent).toBe("clipping.wav");
    expect(doc.querySelector("header .muted")?.textContent).toMatch(/ · .+ · WAV$/);
    expect(doc.querySelector(".path")?.textContent).toBe("Local source path/music/clipping.wav");
    expect(headings(doc)).toEqual([
      "Result",
      "Why this result",
      "What is good",
      "Recommended actions",
      "Targets for the next export",
      "Export Check",
      "Compared with the previous check",
      "Technical Details",
      "File details",
      "Limitations",
    ]);
    expect(doc.querySelector(".score strong")?.textContent).toBe(entry.score.toFixed(1));
    expect(doc.querySelector(".score small")?.textContent).toBe("/10");
    const why = doc.querySelectorAll("section")[1];
    expect(why.querySelector(".notice")).toBeNull();
    expect(why.querySelectorAll("li").length).toBe(entry.triggeredRules.filter((rule) => rule.scoreImpact < 0).length);
    expect(why.querySelector("li span")?.textContent).toMatch(/^Score impact: -\d+\.\d$/);
    expect(rows(doc, "Technical Details")).toMatchObject({
      "Sample Rate": "44,100 Hz",
      Channels: "2",
      Duration: "24.00 s",
      Frames: "1,058,400",
      "True Peak": `${entry.analysis.truePeakDbtp.toFixed(2)} dBTP`,
    });
    expect(rows(doc, "File details")).toEqual({ Format: "WAV", Codec: "PCM integer", "Bit Depth": "16 bit", "File Size": "4.04 MB" });
    expect(doc.querySelector(".status-attention, .status-ok")).not.toBeNull();
    expect(doc.body.textContent).toContain("3.4 → ");
    expect(doc.body.textContent).not.toContain("excluded from this report");
    expect(doc.querySelector("footer")?.textContent).toBe(
      "The report was generated locally. No audio or measurements were uploaded.Sonvira 1.0.0 · technical-score-1",
    );
  });

  it("leaves the path out unless asked, and says so", () => {
    const html = build_html_report(entry, "en", null, {});
    expect(html).not.toContain("/music/clipping.wav");
    const doc = parse(html);
    expect(doc.querySelector(".path")).toBeNull();
    expect(headings(doc)).not.toContain("Compared with the previous check");
    expect(doc.body.textContent).toContain("The local source path was excluded from this report for privacy.");
  });

  it("falls back for an entry without file facts, export check or rules", () => {
    const legacy = cleanEntry({ fileInfo: null, exportCheck: null, triggeredRules: [], scoringVersion: "legacy-1" });
    const doc = parse(build_html_report(legacy, "en", null));
    expect(rows(doc, "File details")).toEqual({ Format: "WAV", Codec: "WAV", "Bit Depth": "Not available", "File Size": "0 B" });
    expect(doc.querySelector(".notice")?.textContent).toMatch(/^This older entry does not contain a saved rule explanation\./);
    expect(doc.body.textContent).toContain("No saved rule changed the technical score.");
    expect(doc.body.textContent).toContain("This history entry does not contain a saved Export Checker result.");
    expect(doc.body.textContent).toContain("No key improvements found.");
  });

  it("shows missing measurements as not available", () => {
    const quiet = cleanEntry();
    const doc = parse(build_html_report({ ...quiet, analysis: { ...quiet.analysis, integratedLufs: null, loudnessRangeLu: null, stereoCorrelation: null } }, "en", null));
    expect(rows(doc, "Technical Details")).toMatchObject({
      "Integrated LUFS": "Not available",
      "Loudness Range": "Not available",
      "Stereo Correlation": "Not available",
    });
    expect(doc.querySelectorAll(".status-unavailable").length).toBe(3);
  });

  it("reads in Russian without English words beyond units, format names and names", () => {
    const doc = parse(build_html_report(entry, "ru", previous, { includeLocalPath: false }));
    expect(doc.documentElement.lang).toBe("ru");
    const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
    const parts: string[] = [];
    while (walker.nextNode()) parts.push(walker.currentNode.textContent ?? "");
    const text = parts
      .join(" ")
      .replace("clipping.wav", "")
      .replace("technical-score-1", "")
      // The codec label comes from the file; the target profile and the measurement names are names.
      .replaceAll("PCM integer", "")
      .replace(/\b(Sonvira|Streaming|True Peak|RMS|LRA|LUFS|dBTP|dBFS|dB|LU|Hz|kHz|bit|B|KB|MB|GB|s|WAV)\b/g, "");
    expect(text.match(/[A-Za-z]{2,}/g) ?? []).toEqual([]);
    expect(doc.querySelector(".brand")?.textContent).toBe("Sonvira · локальный технический отчёт");
  });
});

describe("escaping", () => {
  it("escapes the five characters, ampersand first", () => {
    expect(escape_html(`<a href="x">Tom & Jerry's</a>`)).toBe("&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#039;s&lt;/a&gt;");
    expect(escape_html("&lt;")).toBe("&amp;lt;");
  });

  it.each([
    ["northerners.wav", "northerners<wbr>.wav"],
    ["final_mix-v2.wav", "final_<wbr>mix-<wbr>v2<wbr>.wav"],
    ["C:\\Mixes\\a b.aiff", "C:\\<wbr>Mixes\\<wbr>a b<wbr>.aiff"],
    ["/music/<b>.wav", "/<wbr>music/<wbr>&lt;b&gt;<wbr>.wav"],
    ["nodots", "nodots"],
  ])("file name %j may break only at its separators", (name, inner) => {
    expect(file_name_html(name)).toBe(`<bdi class="file-name">${inner}</bdi>`);
  });

  it("turns no imported text into markup", () => {
    const attack = "<img src=x onerror=alert(1)>";
    const entry = savedEntry();
    const hostile: AnalysisHistoryEntry = {
      ...entry,
      id: attack,
      path: `/music/${attack}.wav`,
      fileName: `${attack}.wav`,
      appVersion: attack,
      scoringVersion: attack,
      fileInfo: entry.fileInfo && { ...entry.fileInfo, path: `/music/${attack}.wav`, fileName: attack, extension: attack, formatLabel: attack, codec: attack },
      triggeredRules: entry.triggeredRules.map((rule) => ({ ...rule, id: attack, expected: attack, rationale: attack, actualValue: attack })),
      exportCheck: entry.exportCheck && {
        ...entry.exportCheck,
        findings: entry.exportCheck.findings.map((finding) => ({
          ...finding,
          id: attack,
          replacements: Object.fromEntries([...Object.keys(finding.replacements), "value", "format", "rate"].map((key) => [key, attack])),
        })),
      },
    };
    const imported = imported_report_entry(validate_imported_report(serialize_json_report(hostile, { includeLocalPath: true })));
    for (const language of ["en", "ru"]) {
      const html = build_html_report(imported, language, imported, { includeLocalPath: true });
      const doc = parse(html);
      expect(doc.querySelectorAll("img, script, [onerror]").length).toBe(0);
      expect(doc.title).toBe(`\u2068${attack}.wav\u2069 — Sonvira`);
      expect(doc.querySelector("h1")?.textContent).toBe(`${attack}.wav`);
      expect(doc.querySelector(".path span")?.textContent).toBe(`/music/${attack}.wav`);
      expect(doc.querySelector("footer")?.textContent).toContain(`Sonvira ${attack} · ${attack}`);
      expect(html).not.toContain("<img");
    }
  });

  it("carries a policy that lets nothing load or run", () => {
    const doc = parse(build_html_report(savedEntry(), "en", null));
    expect(doc.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute("content")).toMatch(/^default-src 'none'; style-src 'unsafe-inline'/);
    expect(doc.querySelectorAll("script, link, img").length).toBe(0);
  });
});
