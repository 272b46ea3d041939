// The project PDF, loaded as its own chunk on the first PDF export so that the main script carries no PDF
// code. Noto Sans is embedded as a subset of the characters drawn; without its bytes the standard
// Helvetica font is used and what it cannot draw prints as "?".

import type { FontkitFont } from "fontkit";
import { PDFDocument, StandardFonts } from "pdf-lib";
import { translate } from "../i18n/translate";
import type { AppLanguage, TrackProject } from "../types/records";
import { subset_font_name, subset_fontkit } from "./fontkitSubset";
import { draw_pdf_project } from "./projectPdfLayout";
import { POSITIONING_FEATURES_OFF, remember_text_widths, ShapedTextWidths } from "./projectPdfText";
import { ProjectPdfWriter } from "./projectPdfWriter";

/** The bytes of the PDF report of `project` in `language`. */
export async function buildProjectPdf(
  project: TrackProject,
  language: AppLanguage | string,
  fontBytes: Uint8Array | null,
): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  let writer: ProjectPdfWriter;
  if (fontBytes) {
    let opened: FontkitFont | null = null;
    document.registerFontkit(subset_fontkit((font) => (opened = font)));
    const font = await document.embedFont(fontBytes, {
      subset: true,
      customName: subset_font_name("NotoSans-Regular"),
      features: POSITIONING_FEATURES_OFF,
    });
    const widths = opened ? new ShapedTextWidths(opened, POSITIONING_FEATURES_OFF) : font;
    writer = new ProjectPdfWriter(document, remember_text_widths(font), true, language, widths);
  } else {
    writer = new ProjectPdfWriter(document, await document.embedFont(StandardFonts.Helvetica), false, language);
  }

  document.setTitle(`${project.name} - Sonvira`);
  document.setAuthor("Sonvira");
  document.setCreator("Sonvira");
  document.setProducer("Sonvira local PDF report");
  document.setSubject(translate(language, "projects.reportTitle"));
  document.setKeywords(["Sonvira", "audio", "track project", "local report"]);
  document.setLanguage(language === "ru" ? "ru-RU" : "en-US");
  document.setCreationDate(new Date());

  draw_pdf_project(writer, project, language);
  return document.save({ useObjectStreams: true });
}
