import { describe, expect, it } from "vitest";
import { build_report_file_name, report_import_failure_message } from "./reportFiles";
import { AnalysisJsonReportValidationError } from "./reportValidation";

describe("build_report_file_name", () => {
  it.each([
    ["Final Mix (v3).wav", "html", "Final-Mix-v3-sonvira-report.html"],
    ["Финальный микс ёж.flac", "json", "Финальный-микс-ёж-sonvira-report.json"],
    ["???.mp3", "html", "track-sonvira-report.html"],
    ["", "json", "track-sonvira-report.json"],
    ["mix.v2.aiff", "html", "mix-v2-sonvira-report.html"],
    ["trailing.", "html", "trailing-sonvira-report.html"],
    ["__a--b__.wav", "html", "__a--b__-sonvira-report.html"],
    [`${"x".repeat(100)}.wav`, "html", `${"x".repeat(80)}-sonvira-report.html`],
  ] as const)("%j as %s gives %j", (name, extension, expected) => {
    expect(build_report_file_name(name, extension)).toBe(expected);
  });
});

describe("report_import_failure_message", () => {
  it.each([
    [new AnalysisJsonReportValidationError("The JSON report schema version is not supported.", "unsupportedVersion"), "This report version is not supported by the installed Sonvira version"],
    [new AnalysisJsonReportValidationError("The JSON report is not valid JSON."), "This file is not a valid Sonvira report"],
    ["JSON report schema version is not supported.", "This report version is not supported by the installed Sonvira version"],
    ["JSON report entry is missing.", "This file is not a valid Sonvira report"],
    ["Could not read JSON report: Permission denied (os error 13)", "This file is not a valid Sonvira report"],
    ["Storage I/O error: disk full", "Could not read or save local app data."],
    ["JSON report import requires the desktop application.", "This file is not a valid Sonvira report"],
  ])("%s reads %j", (failure, shown) => {
    expect(report_import_failure_message("en", failure)).toBe(shown);
  });
});
