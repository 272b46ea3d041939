// The HTML report of one saved check: a standalone, self-styled page in the interface language. Every
// text that enters the page, after its placeholders are filled, goes through `escape_html`; only numbers
// the page formats itself go in unescaped. Every text the entry carries rather than the program (file
// name, path, versions, file facts and finding values, which an imported report may hold in any form)
// enters isolated, so that a bidirectional control character in it cannot reorder the page's own text.

import { assess_analysis, history_entry_deltas, history_entry_file_info, improvement_guidance, restore_stored_assessment, score_trend, target_metric_rows, LEGACY_SCORING_VERSION } from "../assessment";
import { assessment_action_key, assessment_text } from "../assessmentTexts";
import { get_delivery_target } from "../deliveryTargets";
import { text_of } from "../text";
import { fixed_decimal, format_localized_number, format_measurement, format_report_date_time, format_report_file_size, is_present } from "../../i18n/format";
import { isolate_text } from "../../i18n/isolate";
import { translate, type TextKey, type TextValues } from "../../i18n/translate";
import type { AnalysisHistoryEntry, AppLanguage } from "../../types/records";
import type { ReportOptions } from "./reportJson";

/** `&`, `<`, `>`, `"` and `'` as entities, `&` first so that no entity is escaped twice. */
export function escape_html(text: string): string {
  return String(text)
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&#039;");
}

/** A user-supplied text, escaped, as an isolated run of the page. */
export function name_html(text: string): string {
  return `<bdi>${escape_html(text)}</bdi>`;
}

/**
 * A file name or path as an isolated run that a narrow column breaks only at its separators: at a
 * space, after "_", "-", "/" or "\\", and before a "." (so "northerners.wav" may become "northerners"
 * and ".wav", never "northerners.w" and "av"). Pair it with a cell style that does not break anywhere.
 */
export function file_name_html(text: string): string {
  const pieces = text.split(/(?<=[_\-/\\])|(?=\.)/);
  return `<bdi class="file-name">${pieces.map(escape_html).join("<wbr>")}</bdi>`;
}

/** Each placeholder value isolated, for a composed text that shows values taken from a record. */
export function isolated_values(values: TextValues | undefined): TextValues | undefined {
  return values ? Object.fromEntries(Object.entries(values).map(([name, value]) => [name, isolate_text(String(value))])) : values;
}

/**
 * The policy every report page carries: nothing may load or run, only its own embedded style sheet
 * applies. A text that slipped past escaping could still not run a script.
 */
export const REPORT_CONTENT_POLICY = "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'";

/** The light style sheet shared by the analysis and project reports. */
export const REPORT_BASE_STYLE = `:root { color: #191c1a; background: #f5f6f3; font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif; }
*, *::before, *::after { box-sizing: border-box; }
body { margin: 0; padding: 40px 24px; }
main { width: min(880px, 100%); margin: 0 auto; }
header { padding-bottom: 24px; border-bottom: 2px solid #27342e; }
h1 { margin: 8px 0; font-size: 30px; letter-spacing: 0; }
h2 { margin: 30px 0 12px; font-size: 19px; letter-spacing: 0; }
p { line-height: 1.5; }
.brand, .muted, small { color: #5e6862; }
.section-heading { display: flex; align-items: flex-end; justify-content: space-between; gap: 20px; }
.section-heading h2 { margin-bottom: 0; }
.section-heading strong { max-width: 55%; text-align: right; line-height: 1.4; }
.score { display: grid; grid-template-columns: 150px 1fr; gap: 24px; align-items: center; margin-top: 24px; padding: 20px 0; border-bottom: 1px solid #cfd5d1; }
.score strong { font-size: 54px; line-height: 1; }
.score h2 { margin: 4px 0; }
.notice { padding: 12px 14px; border-left: 4px solid #9a6a21; background: #f4eee2; line-height: 1.5; break-inside: avoid; }
.grid { display: grid; grid-template-columns: 1fr 1fr; border-top: 1px solid #cfd5d1; }
.row { display: grid; grid-template-columns: 1fr auto; gap: 16px; padding: 12px 0; border-bottom: 1px solid #cfd5d1; }
.row:nth-child(odd) { padding-right: 18px; }
.row:nth-child(even) { padding-left: 18px; border-left: 1px solid #cfd5d1; }
.row > span { color: #5e6862; }
.status-ok { color: #276344; }
.status-attention { color: #9a4d20; }
ul { display: grid; gap: 14px; padding-left: 22px; }
li span, li em { display: block; margin-top: 4px; color: #4f5b54; font-style: normal; line-height: 1.45; }
li em { color: #814919; }
.path { display: grid; gap: 5px; margin-top: 14px; padding-top: 14px; border-top: 1px solid #cfd5d1; font-size: 12px; }
.path span { overflow-wrap: anywhere; word-break: break-all; color: #5e6862; }
footer { margin-top: 34px; padding-top: 18px; border-top: 1px solid #cfd5d1; color: #5e6862; font-size: 12px; }
@media print {
  @page { margin: 16mm; }
  body { padding: 0; background: #ffffff; }
  :root { background: #ffffff; }
  main { width: 100%; }
  h2 { break-after: avoid; }
  .row, li { break-inside: avoid; }
}
@media (max-width: 640px) {
  .grid, .score { grid-template-columns: 1fr; }
  .row:nth-child(odd), .row:nth-child(even) { padding: 12px 0; border-left: 0; }
  .section-heading { display: grid; }
  .section-heading strong { max-width: none; text-align: left; }
}`;

/** A standalone report page around already escaped body markup. */
export function report_document(language: AppLanguage | string, title: string, body: string, style: string = REPORT_BASE_STYLE): string {
  return [
    "<!doctype html>",
    `<html lang="${escape_html(language)}">`,
    "<head>",
    '<meta charset="utf-8">',
    `<meta http-equiv="Content-Security-Policy" content="${REPORT_CONTENT_POLICY}">`,
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    `<title>${escape_html(title)}</title>`,
    `<style>\n${style}\n</style>`,
    "</head>",
    "<body>",
    "<main>",
    body,
    "</main>",
    "</body>",
    "</html>",
    "",
  ].join("\n");
}

/** The label of each comparison row, by row id. */
export const COMPARISON_LABELS: Readonly<Record<string, TextKey>> = {
  score: "analyzer.comparisonMetric.score",
  loudness: "analyzer.comparisonMetric.loudness",
  truePeak: "analyzer.comparisonMetric.truePeak",
  dynamics: "analyzer.comparisonMetric.dynamics",
  stereo: "analyzer.comparisonMetric.stereo",
};

/** The HTML report of `entry`, compared with `previous` when there is one. */
export function build_html_report(
  entry: AnalysisHistoryEntry,
  language: AppLanguage | string,
  previous: AnalysisHistoryEntry | null = null,
  options: ReportOptions = {},
): string {
  const includePath = options.includeLocalPath === true;
  const t = (key: TextKey, values?: TextValues) => escape_html(translate(language, key, values));
  const a = (key: string) => escape_html(assessment_text(language, key) ?? key);
  const unavailable = t("report.unavailable");

  const target = get_delivery_target(entry.targetId);
  const facts = history_entry_file_info(entry);
  const analysis = entry.analysis;
  const fallback = assess_analysis({ analysis, audioInfo: facts, targetId: target.id });
  const assessment = restore_stored_assessment(entry, fallback) ?? fallback;
  const rules = entry.triggeredRules ?? [];
  const legacy = entry.scoringVersion === LEGACY_SCORING_VERSION || rules.length === 0;
  const format = escape_html(String(entry.format).toUpperCase());

  const row = (label: string, value: string, valueClass?: string) =>
    `<div class="row"><span>${label}</span><strong${valueClass ? ` class="${valueClass}"` : ""}>${value}</strong></div>`;
  const grid = (rows: string[]) => `<div class="grid">\n${rows.join("\n")}\n</div>`;
  const list = (items: string[]) => `<ul>\n${items.map((item) => `<li>${item}</li>`).join("\n")}\n</ul>`;
  const measurement = (value: number | null | undefined, unit: string) =>
    is_present(value) ? escape_html(`${fixed_decimal(value, 2)}${unit}`) : unavailable;
  const grouped = (value: number | null | undefined, unit = "") =>
    is_present(value) ? escape_html(`${format_localized_number(value, language, 0)}${unit}`) : unavailable;

  const sections: string[] = [];

  // 1. Header.
  sections.push(
    [
      "<header>",
      `<div class="brand">Sonvira · ${t("report.localReport")}</div>`,
      `<h1>${name_html(entry.fileName)}</h1>`,
      `<div class="muted">${escape_html(format_report_date_time(entry.createdAtMs, language, translate(language, "report.unavailable")))} · ${a(target.labelKey)} · ${format}</div>`,
      includePath ? `<div class="path"><strong>${t("report.sourcePath")}</strong><span>${name_html(entry.path)}</span></div>` : "",
      "</header>",
    ]
      .filter(Boolean)
      .join("\n"),
  );

  // 2. Result.
  sections.push(
    [
      "<section>",
      `<h2>${t("report.result")}</h2>`,
      '<div class="score">',
      `<div><strong>${fixed_decimal(entry.score, 1)}</strong><small>/10</small></div>`,
      `<div><span>${a(assessment.statusKey)}</span><h2>${a(assessment.headlineKey)}</h2><p>${a(assessment.summaryKey)}</p></div>`,
      "</div>",
      "</section>",
    ].join("\n"),
  );

  // 3. Why this result.
  const deductions = rules.filter((rule) => rule.scoreImpact < 0);
  sections.push(
    [
      "<section>",
      `<h2>${t("report.reason")}</h2>`,
      `<p>${t("report.savedScoreReason")}</p>`,
      legacy ? `<p class="notice">${t("report.legacyWarning")}</p>` : "",
      deductions.length > 0
        ? list(
            deductions.map(
              (rule) =>
                `<strong>${a(rule.messageKey)}</strong><span>${t("analyzer.scoreImpact", { impact: fixed_decimal(rule.scoreImpact, 1) })}</span>`,
            ),
          )
        : `<p>${t("report.noSavedRules")}</p>`,
      "</section>",
    ]
      .filter(Boolean)
      .join("\n"),
  );

  // 4. What is good.
  sections.push(
    [
      "<section>",
      `<h2>${t("report.positives")}</h2>`,
      assessment.positives.length > 0 ? list(assessment.positives.map((key) => a(key))) : `<p>${t("analyzer.noStrongSignals")}</p>`,
      "</section>",
    ].join("\n"),
  );

  // 5. Recommended actions.
  const actions = assessment.improvements.map((key) => {
    const action = assessment_action_key(key);
    const guidance = improvement_guidance(key, analysis, target, language);
    return [
      `<strong>${a(key)}</strong>`,
      action ? `<span>${a(action)}</span>` : "",
      guidance ? `<em>${escape_html(guidance)}</em>` : "",
    ].join("");
  });
  sections.push(
    [
      "<section>",
      `<h2>${t("report.actions")}</h2>`,
      actions.length > 0 ? list(actions) : `<p>${t("analyzer.noKeyImprovements")}</p>`,
      "</section>",
    ].join("\n"),
  );

  // 6. Targets for the next export.
  const targetRows = target_metric_rows(analysis, target, language).map((metric) =>
    row(
      `${escape_html(metric.label)}<br><small>${escape_html(metric.target)}</small>`,
      metric.status === "unavailable" ? unavailable : escape_html(metric.current),
      `status-${metric.status}`,
    ),
  );
  sections.push(["<section>", `<h2>${t("analyzer.targetGuidance")}</h2>`, grid(targetRows), "</section>"].join("\n"));

  // 7. Export check.
  const exportCheck = entry.exportCheck;
  if (exportCheck) {
    const pass = exportCheck.status === "pass";
    sections.push(
      [
        "<section>",
        `<div class="section-heading"><h2>${t("exportChecker.title")}</h2><strong class="${pass ? "status-ok" : "status-attention"}">${t(pass ? "exportChecker.status.pass" : "exportChecker.status.attention")}</strong></div>`,
        `<p>${t("exportChecker.summary", { passed: exportCheck.passedCount, warnings: exportCheck.warningCount })}</p>`,
        exportCheck.findings.length > 0
          ? list(exportCheck.findings.map((finding) => escape_html(text_of(language, finding.messageKey, isolated_values(finding.replacements)))))
          : "",
        "</section>",
      ]
        .filter(Boolean)
        .join("\n"),
    );
  } else {
    sections.push(["<section>", `<h2>${t("exportChecker.title")}</h2>`, `<p>${t("report.noExportSnapshot")}</p>`, "</section>"].join("\n"));
  }

  // 8. Compared with the previous check.
  if (previous) {
    const deltas = history_entry_deltas(entry, previous).map((delta) =>
      row(
        t(COMPARISON_LABELS[delta.id]),
        escape_html(`${fixed_decimal(delta.previous, delta.decimals)} → ${fixed_decimal(delta.current, delta.decimals)}${delta.suffix}`),
      ),
    );
    sections.push(
      [
        "<section>",
        `<h2>${t("analyzer.comparisonTitle")}</h2>`,
        `<p>${t(`analyzer.comparison.${score_trend(entry, previous)}` as TextKey)}</p>`,
        deltas.length > 0 ? grid(deltas) : "",
        "</section>",
      ]
        .filter(Boolean)
        .join("\n"),
    );
  }

  // 9. Technical details.
  sections.push(
    [
      "<section>",
      `<h2>${t("analyzer.technicalDetails")}</h2>`,
      grid([
        row(t("analyzer.samplePeak"), measurement(analysis.samplePeakDbfs, " dBFS")),
        row(t("analyzer.rms"), measurement(analysis.rmsDbfs, " dBFS")),
        row(t("analyzer.integratedLufs"), measurement(analysis.integratedLufs, " LUFS")),
        row(t("analyzer.truePeak"), measurement(analysis.truePeakDbtp, " dBTP")),
        row(t("analyzer.loudnessRange"), measurement(analysis.loudnessRangeLu, " LU")),
        row(t("analyzer.stereoCorrelation"), is_present(analysis.stereoCorrelation) ? escape_html(format_measurement(analysis.stereoCorrelation, 2)) : unavailable),
        row(t("audioMetadata.sampleRate"), grouped(analysis.sampleRate, " Hz")),
        row(t("audioMetadata.channels"), is_present(analysis.channels) ? escape_html(String(analysis.channels)) : unavailable),
        row(t("audioMetadata.duration"), measurement(analysis.durationSeconds, " s")),
        row(t("audioMetadata.frames"), grouped(analysis.sampleFrames)),
      ]),
      "</section>",
    ].join("\n"),
  );

  // 10. File details.
  sections.push(
    [
      "<section>",
      `<h2>${t("report.fileDetails")}</h2>`,
      grid([
        row(t("audioMetadata.format"), facts.formatLabel ? name_html(facts.formatLabel) : format),
        row(t("audioMetadata.codec"), facts.codec ? name_html(facts.codec) : unavailable),
        row(t("audioMetadata.bitDepth"), is_present(facts.bitDepth) ? escape_html(`${facts.bitDepth} bit`) : unavailable),
        row(t("audioMetadata.fileSize"), escape_html(format_report_file_size(facts.fileSizeBytes, language, translate(language, "report.unavailable")))),
      ]),
      "</section>",
    ].join("\n"),
  );

  // 11. Limitations.
  sections.push(
    [
      "<section>",
      `<h2>${t("report.limitations")}</h2>`,
      `<p>${t("analyzer.assessmentScope")}</p>`,
      `<p><strong>${t("report.targetLimitations")}</strong> ${a(target.limitationsKey)}</p>`,
      includePath ? "" : `<p>${t("report.pathExcluded")}</p>`,
      "</section>",
    ]
      .filter(Boolean)
      .join("\n"),
  );

  // 12. Footer.
  sections.push(`<footer>${t("report.privateNote")}<br>Sonvira ${name_html(entry.appVersion)} · ${name_html(entry.scoringVersion)}</footer>`);

  return report_document(language, `${isolate_text(entry.fileName)} — Sonvira`, sections.join("\n"));
}
