// What the project PDF shows, block by block, drawn through the writer: the title block, one block per
// version, the first version against the latest and the closing note.

import { COMPARISON_LABELS, assessment_text, get_delivery_target } from "../check";
import { format_report_date_time, format_score_out_of_ten, MISSING_VALUE } from "../i18n/format";
import { translate, type TextKey, type TextValues } from "../i18n/translate";
import type { AppLanguage, TrackProject, TrackProjectVersion } from "../types/records";
import { comparison_value, project_report_comparison, report_measurement } from "./projectReportModel";
import { PDF_COLOURS, type ProjectPdfWriter } from "./projectPdfWriter";

/** The height a version block needs before it may start on a page. */
export const VERSION_BLOCK_SPACE = 104;
/** The height the comparison needs before it may start on a page. */
export const COMPARISON_SPACE = 150;

const text_of = (language: AppLanguage | string) => (key: TextKey, values?: TextValues) => translate(language, key, values);

/** One version: label, file and time, target and score, the measurements, then the notes when there are any. */
export function draw_pdf_version_block(writer: ProjectPdfWriter, version: TrackProjectVersion, language: AppLanguage | string): void {
  const t = text_of(language);
  const entry = version.historyEntry;
  const analysis = entry.analysis;
  const target = get_delivery_target(entry.targetId);
  writer.ensureSpace(VERSION_BLOCK_SPACE);
  writer.drawRule();
  writer.addGap(12);
  writer.drawHeading(version.label, 13, 18);
  writer.drawParagraph(`${entry.fileName} | ${format_report_date_time(version.addedAtMs, language, MISSING_VALUE)}`, {
    size: 8.5,
    color: PDF_COLOURS.muted,
    lineHeight: 12,
  });
  writer.drawParagraph(
    `${assessment_text(language, target.labelKey) ?? target.labelKey} | ${t("analyzer.score")}: ${format_score_out_of_ten(entry.score)}`,
    { size: 9.5, color: PDF_COLOURS.text, lineHeight: 14 },
  );
  writer.drawParagraph(
    [
      `LUFS ${report_measurement(analysis?.integratedLufs, 1)}`,
      `dBTP ${report_measurement(analysis?.truePeakDbtp, 2)}`,
      `LRA ${report_measurement(analysis?.loudnessRangeLu, 1)} LU`,
      `${t("analyzer.stereoCorrelation")} ${report_measurement(analysis?.stereoCorrelation, 2)}`,
    ].join(" | "),
    { size: 8.5, color: PDF_COLOURS.muted, lineHeight: 12 },
  );
  if (version.notes.trim() !== "") {
    writer.addGap(4);
    writer.drawParagraph(`${t("projects.notes")}: ${version.notes}`, { size: 9, color: PDF_COLOURS.text, lineHeight: 13 });
  }
  writer.addGap(12);
}

/** The whole report of `project`, footers included. */
export function draw_pdf_project(writer: ProjectPdfWriter, project: TrackProject, language: AppLanguage | string): void {
  const t = text_of(language);
  writer.addPage();
  writer.drawLabel(t("projects.reportTitle"));
  writer.drawHeading(project.name, 26, 31);
  writer.drawParagraph(t("projects.versionCount", { count: project.versions.length }), { size: 10, color: PDF_COLOURS.muted, lineHeight: 14 });
  if (project.referencePath) {
    writer.drawParagraph(`${t("projects.reference")}: ${project.referencePath}`, { size: 9, color: PDF_COLOURS.muted, lineHeight: 13 });
  }
  writer.addGap(16);
  writer.drawRule();
  writer.addGap(20);
  writer.drawHeading(t("projects.versions"), 17, 22);

  if (project.versions.length === 0) {
    writer.drawParagraph(t("projects.noVersions"), { size: 10, color: PDF_COLOURS.muted, lineHeight: 15 });
  } else {
    for (const version of project.versions) draw_pdf_version_block(writer, version, language);
  }

  const comparison = project_report_comparison(project);
  if (comparison) {
    writer.ensureSpace(COMPARISON_SPACE);
    writer.addGap(10);
    writer.drawHeading(t("projects.firstToLatest"), 17, 22);
    writer.drawParagraph(`${comparison.first.label} -> ${comparison.latest.label}`, { size: 9, color: PDF_COLOURS.muted, lineHeight: 13 });
    writer.addGap(6);
    for (const row of comparison.rows) writer.drawMetricRow(t(COMPARISON_LABELS[row.id]), comparison_value(row, " -> "));
  }

  writer.addGap(20);
  writer.drawRule();
  writer.addGap(12);
  writer.drawParagraph(t("projects.reportPrivate"), { size: 8.5, color: PDF_COLOURS.muted, lineHeight: 12 });
  writer.addFooters();
}
