// The HTML progress report of a track project: a standalone page listing every version with its file,
// target, score and loudness, and the first version against the latest. Every text that enters the page,
// after its placeholders are filled, goes through `escape_html`; only numbers the page formats itself
// go in unescaped. The project's own texts (its name, the reference path, version names, notes and file
// names) enter isolated, so that a bidirectional control character in one cannot reorder the page's text.

import {
  COMPARISON_LABELS,
  REPORT_BASE_STYLE,
  assessment_text,
  escape_html,
  file_name_html,
  get_delivery_target,
  name_html,
  report_document,
} from "../check";
import { isolate_text } from "../i18n/isolate";
import { format_report_date_time, format_score_out_of_ten, MISSING_VALUE } from "../i18n/format";
import { translate, type TextKey, type TextValues } from "../i18n/translate";
import type { AppLanguage, TrackProject } from "../types/records";
import { comparison_value, project_report_comparison, report_measurement } from "./projectReportModel";

/**
 * The shared report style with the project page's table and comparison strip. The column heads are
 * upper-cased except the units' head, whose "dBTP" must keep its case; file names break only at their
 * separators. Only the version column (its name and notes) may break inside a word: a cell that may
 * break anywhere is as narrow as one letter to the table's automatic layout, which then starves the
 * short columns, so the target and the score keep their words and numbers whole, the score on one line.
 */
export const PROJECT_REPORT_STYLE = `${REPORT_BASE_STYLE}
main { width: min(960px, 100%); margin: 0 auto; }
header { padding-bottom: 22px; border-bottom: 2px solid #27342e; }
h1 { margin: 8px 0; font-size: 32px; letter-spacing: 0; overflow-wrap: anywhere; }
.muted { overflow-wrap: anywhere; }
table { width: 100%; border-collapse: collapse; }
th, td { padding: 11px 8px; border-bottom: 1px solid #cfd5d1; text-align: left; vertical-align: top; }
td.version-cell { overflow-wrap: anywhere; }
td.score-cell { white-space: nowrap; }
th { color: #5e6862; font-size: 11px; text-transform: uppercase; }
th.units { text-transform: none; }
.file-name { overflow-wrap: break-word; word-break: normal; }
td strong, td span, td small { display: block; }
td small { margin-top: 3px; }
td p { margin: 6px 0 0; white-space: pre-line; }
td.measure { white-space: nowrap; overflow-wrap: normal; }
.comparison { display: grid; grid-template-columns: repeat(5, minmax(0, 1fr)); border-top: 1px solid #cfd5d1; border-bottom: 1px solid #cfd5d1; }
.comparison > div { padding: 12px; border-right: 1px solid #cfd5d1; }
.comparison > div:last-child { border-right: 0; }
.comparison span { display: block; margin-bottom: 6px; color: #5e6862; font-size: 11px; }
@media print {
  body { padding: 0; background: #ffffff; }
  main { width: 100%; }
  tr { break-inside: avoid; }
}
@media (max-width: 700px) {
  .comparison { grid-template-columns: 1fr; }
  .comparison > div { border-right: 0; border-bottom: 1px solid #cfd5d1; }
  .comparison > div:last-child { border-bottom: 0; }
}`;

/** The page text of the project report in `language`. */
export function build_project_html_report(project: TrackProject, language: AppLanguage | string): string {
  const t = (key: TextKey, values?: TextValues) => escape_html(translate(language, key, values));
  const versions = project.versions;

  const countLine = [
    t("projects.versionCount", { count: versions.length }),
    project.referencePath ? ` · ${t("projects.reference")}: ${file_name_html(project.referencePath)}` : "",
  ].join("");
  const header = [
    "<header>",
    `<div class="brand">Sonvira · ${t("projects.reportTitle")}</div>`,
    `<h1>${name_html(project.name)}</h1>`,
    `<div class="muted">${countLine}</div>`,
    "</header>",
  ].join("\n");

  const rows = versions.map((version) => {
    const entry = version.historyEntry;
    const target = get_delivery_target(entry.targetId);
    const added = format_report_date_time(version.addedAtMs, language, MISSING_VALUE);
    const notes = version.notes.trim() === "" ? "" : `<p>${name_html(version.notes)}</p>`;
    return [
      "<tr>",
      `<td class="version-cell"><strong>${name_html(version.label)}</strong><small>${escape_html(added)}</small>${notes}</td>`,
      `<td>${file_name_html(entry.fileName)}</td>`,
      `<td class="target-cell">${escape_html(assessment_text(language, target.labelKey) ?? target.labelKey)}</td>`,
      `<td class="score-cell">${escape_html(format_score_out_of_ten(entry.score))}</td>`,
      `<td class="measure">${report_measurement(entry.analysis?.integratedLufs, 1)} LUFS<br>${report_measurement(entry.analysis?.truePeakDbtp, 2)} dBTP</td>`,
      "</tr>",
    ].join("");
  });
  const table =
    rows.length === 0
      ? `<p class="muted">${t("projects.noVersions")}</p>`
      : [
          "<table>",
          `<thead><tr><th>${t("projects.versionLabel")}</th><th>${t("projects.file")}</th><th>${t("analyzer.targetLabel")}</th><th>${t("analyzer.score")}</th><th class="units">LUFS / dBTP</th></tr></thead>`,
          "<tbody>",
          ...rows,
          "</tbody>",
          "</table>",
        ].join("\n");
  const sections = [header, ["<section>", `<h2>${t("projects.versions")}</h2>`, table, "</section>"].join("\n")];

  const comparison = project_report_comparison(project);
  if (comparison) {
    const cells = comparison.rows.map(
      (row) => `<div><span>${t(COMPARISON_LABELS[row.id])}</span><strong>${escape_html(comparison_value(row, " → "))}</strong></div>`,
    );
    sections.push(["<section>", `<h2>${t("projects.firstToLatest")}</h2>`, '<div class="comparison">', ...cells, "</div>", "</section>"].join("\n"));
  }

  sections.push(`<footer>${t("projects.reportPrivate")}</footer>`);
  return report_document(language, `${isolate_text(project.name)} — Sonvira`, sections.join("\n"), PROJECT_REPORT_STYLE);
}
