import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AnalysisResults, assess_analysis, build_history_entry } from "../check";
import { cleanCheck, clippingCheck, longCheck, monoShortCheck, quietCheck, type RecordedCheck } from "../check/fixtures";
import { section_title } from "../i18n/translate";
import type { AnalysisHistoryEntry, AppLanguage } from "../types/records";
import "../styles.css";
import "./preview.css";

// A test-only page: the check results view inside the application frame, fed with results recorded
// from the backend. It is built by its own Vite configuration into a folder outside the embedded
// interface, and the browser test serves it under the web shell's content security policy.
// Query: case (clean, quiet, clipping, mono-short, long), lang (en, ru), density, details (1 opens
// the lower disclosures).

const cases: Record<string, RecordedCheck> = {
  clean: cleanCheck,
  quiet: quietCheck,
  clipping: clippingCheck,
  "mono-short": monoShortCheck,
  long: longCheck,
};

function entry(check: RecordedCheck, id: string, createdAtMs: number, score?: number): AnalysisHistoryEntry {
  const assessment = assess_analysis({ analysis: check.analysis, audioInfo: check.fileInfo });
  const built = build_history_entry(check.fileInfo, check.analysis, assessment);
  return { ...built, id, createdAtMs, score: score ?? built.score };
}

const params = new URLSearchParams(window.location.search);
const language: AppLanguage = params.get("lang") === "ru" ? "ru" : "en";
const caseName = params.get("case") ?? "clipping";
const check = cases[caseName] ?? clippingCheck;
const current = entry(check, "analysis-1700000500000-1", 1_700_000_500_000);
// The clipping case also shows the comparison with an earlier, better check of the same file.
const previous = caseName === "clipping" ? entry(check, "analysis-1700000000000-0", 1_700_000_000_000, 9.2) : null;

document.documentElement.lang = language;
const root = document.getElementById("root");
if (!root) {
  throw new Error("Root element was not found.");
}
createRoot(root).render(
  <StrictMode>
    <div
      className="app-shell check-preview"
      data-section="analyzer"
      data-density={params.get("density") === "compact" ? "compact" : "comfortable"}
      data-reduce-motion="true"
    >
      <aside className="sidebar" aria-hidden="true" />
      <section className="workspace" aria-labelledby="workspace-title">
        <header className="workspace-header">
          <div className="workspace-heading">
            <h1 id="workspace-title">{section_title(language, "analyzer")}</h1>
          </div>
        </header>
        <div className="workspace-body" data-section="analyzer">
          <AnalysisResults
            result={check.analysis}
            audioInfo={check.fileInfo}
            targetId="streaming"
            language={language}
            showTechnicalDetailsByDefault={params.get("details") === "1"}
            currentHistoryEntry={current}
            previousHistoryEntry={previous}
          />
        </div>
      </section>
    </div>
  </StrictMode>,
);
