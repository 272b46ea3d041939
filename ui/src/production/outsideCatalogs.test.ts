import { describe, expect, it } from "vitest";
import { DAW_MANUAL_HOSTS, PLUGIN_PRODUCT_HOSTS, isAllowedOutsideLink } from "../catalog/outsideHosts";
import { format_review_date } from "../i18n/format";
import type { ProductionDawId, ProductionPluginBudget } from "../types/records";
import { DawImportGuides, DawNavigationCatalog, find_daw_import_guide, find_daw_navigation_guide } from "./dawNavigationCatalog";
import { ProductionKnowledgeCatalog } from "./knowledgeCatalog";
import { PluginCatalog, detect_plugin_platform, recommend_plugins, type PluginPlatform } from "./pluginCatalog";
import { NAMED_DAW_IDS } from "./productionOptions";
import { is_review_fresh } from "./reviewFreshness";

const at = (iso: string) => new Date(iso);

describe("review freshness", () => {
  it.each([
    ["2026-07-30", "2026-07-30T00:00:00.000Z", true],
    ["2026-07-30", "2027-07-30T12:00:00.000Z", true],
    ["2026-07-30", "2027-07-31T00:00:00.000Z", true],
    ["2026-07-30", "2027-07-31T00:00:00.001Z", false],
    ["2026-07-30", "2027-08-01T00:00:00.000Z", false],
    ["2026-07-30", "2026-07-29T23:59:59.999Z", false],
    ["2026-02-30", "2026-03-05T00:00:00.000Z", false],
    ["2026-7-30", "2026-08-01T00:00:00.000Z", false],
    ["30.07.2026", "2026-08-01T00:00:00.000Z", false],
  ])("reviewed %s, now %s: fresh %s", (reviewedOn, now, fresh) => {
    expect(is_review_fresh({ reviewedOn }, at(now))).toBe(fresh);
  });

  it("treats an invalid current time as stale", () => {
    expect(is_review_fresh({ reviewedOn: "2026-07-30" }, new Date(Number.NaN))).toBe(false);
  });

  it("shows every guide, import guide and tool on 2026-07-30 and 2027-07-30 and none on 2027-08-01", () => {
    const all = [...DawNavigationCatalog, ...DawImportGuides, ...PluginCatalog];
    for (const day of ["2026-07-30T08:00:00Z", "2027-07-30T08:00:00Z"]) {
      expect(all.filter((entry) => !is_review_fresh(entry, at(day)))).toEqual([]);
    }
    expect(all.filter((entry) => is_review_fresh(entry, at("2027-08-01T00:00:00Z")))).toEqual([]);
    const late = at("2027-08-01T00:00:00Z");
    expect(find_daw_navigation_guide("fl-studio", "render-deliverables", late)).toBeNull();
    expect(find_daw_import_guide("logic-pro", late)).toBeNull();
    expect(recommend_plugins({ productionKnowledgeId: "control-vocal-dynamics", dawId: "fl-studio", budget: "paid-allowed", platform: "windows", asOf: late })).toEqual([]);
  });

  it("writes the review date per language", () => {
    expect(format_review_date("2026-07-30", "ru")).toBe("30.07.2026");
    expect(format_review_date("2026-07-30", "en")).toBe("30/07/2026");
  });
});

describe("DAW guides", () => {
  const now = at("2026-09-01T00:00:00Z");

  it("holds one guide per named DAW and knowledge entry, in order, with unique ids", () => {
    const entries = ProductionKnowledgeCatalog.entries;
    expect(DawNavigationCatalog).toHaveLength(108);
    expect(DawNavigationCatalog.map((guide) => guide.id)).toEqual(
      NAMED_DAW_IDS.flatMap((dawId) => entries.map((entry) => `${dawId}-${entry.id}`)),
    );
    expect(DawImportGuides.map((guide) => guide.dawId)).toEqual([...NAMED_DAW_IDS]);
    for (const guide of [...DawNavigationCatalog, ...DawImportGuides]) {
      expect(guide.steps).toHaveLength(2);
      expect(guide.title.ru).toBe(guide.title.en);
      expect(guide.reviewedOn).toBe("2026-07-30");
    }
  });

  it("gives the same text to every action of one workflow area", () => {
    const mixing = ProductionKnowledgeCatalog.entries.filter((entry) => entry.workflowArea === "mixing").map((entry) => entry.id);
    const texts = mixing.map((id) => find_daw_navigation_guide("logic-pro", id, now));
    expect(new Set(texts.map((guide) => guide?.title.en))).toEqual(new Set(["Mixer (X) → Channel Strip"]));
    expect(find_daw_navigation_guide("fl-studio", "render-deliverables", now)?.title.en).toBe("File → Export");
    expect(find_daw_navigation_guide("fender-studio-pro", "prepare-premaster", now)?.title.en).toBe("Mastering Page");
  });

  it.each([
    ["other", "render-deliverables"],
    ["cubase", "render-deliverables"],
    ["fl-studio", "no-such-action"],
    ["fl-studio:render-deliverables", ""],
  ])("finds no guide for %s / %s", (dawId, knowledgeId) => {
    expect(find_daw_navigation_guide(dawId, knowledgeId, now)).toBeNull();
  });

  it("finds no import guide for other", () => {
    expect(find_daw_import_guide("other", now)).toBeNull();
    expect(find_daw_import_guide("ableton-live", now)?.title.en).toBe("Browser / Finder → Arrangement View");
  });

  it("links every manual page and product page through the backend's allow-lists", () => {
    const manuals = [...DawNavigationCatalog, ...DawImportGuides].map((guide) => guide.officialSourceUrl);
    expect(manuals.filter((url) => !isAllowedOutsideLink(url, DAW_MANUAL_HOSTS))).toEqual([]);
    const products = PluginCatalog.map((entry) => entry.officialProductUrl);
    expect(products.filter((url) => !isAllowedOutsideLink(url, PLUGIN_PRODUCT_HOSTS))).toEqual([]);
    // No tracking or query strings on any address.
    expect([...manuals, ...products].filter((url) => /[?#]/.test(url))).toEqual([]);
  });
});

describe("plug-in catalog", () => {
  const now = at("2026-09-01T00:00:00Z");
  const names = (
    productionKnowledgeId: string,
    dawId: ProductionDawId,
    budget: ProductionPluginBudget,
    platform: PluginPlatform,
  ) =>
    recommend_plugins({ productionKnowledgeId, dawId, budget, platform, asOf: now }).map(
      (suggestion) => `${suggestion.entry.name}${suggestion.compatibleFormats.length ? ` [${suggestion.compatibleFormats.join(",")}]` : ""}`,
    );

  it("holds 21 stock, 7 free and 10 paid tools with the stock and outside rules", () => {
    const count = (level: string) => PluginCatalog.filter((entry) => entry.accessLevel === level).length;
    expect([PluginCatalog.length, count("stock"), count("free"), count("paid")]).toEqual([38, 21, 7, 10]);
    expect(new Set(PluginCatalog.map((entry) => entry.id)).size).toBe(38);
    for (const entry of PluginCatalog) {
      if (entry.accessLevel === "stock") {
        expect([entry.delivery, entry.supportedDawIds.length, entry.formats]).toEqual(["daw-stock", 1, []]);
      } else {
        expect(entry.delivery).toBe("external-plugin");
        expect(entry.supportedDawIds).toEqual(["fl-studio", "logic-pro", "ableton-live", "fender-studio-pro", "other"]);
        expect(entry.platforms).toEqual(["macos", "windows"]);
      }
    }
  });

  it.each<[string, ProductionDawId, ProductionPluginBudget, PluginPlatform, string[]]>([
    ["control-vocal-dynamics", "fl-studio", "paid-allowed", "windows", ["Fruity Compressor", "TDR Kotelnikov [vst3]", "FabFilter Pro-C 3 [vst3]"]],
    ["control-vocal-dynamics", "fl-studio", "free-allowed", "windows", ["Fruity Compressor", "TDR Kotelnikov [vst3]"]],
    ["control-vocal-dynamics", "fl-studio", "stock-only", "windows", ["Fruity Compressor"]],
    ["align-vocal-timing", "fl-studio", "free-allowed", "windows", []],
    ["correct-vocal-pitch", "other", "paid-allowed", "windows", ["Graillon 3 Free [vst3]", "Melodyne 5 [vst3,standalone]"]],
    ["correct-vocal-pitch", "other", "stock-only", "windows", []],
    ["correct-vocal-pitch", "logic-pro", "paid-allowed", "windows", []],
    ["correct-vocal-pitch", "logic-pro", "paid-allowed", "macos", ["Pitch Correction", "Graillon 3 Free [au]", "Melodyne 5 [au]"]],
    ["shape-vocal-eq", "fender-studio-pro", "paid-allowed", "macos", ["TDR Nova [au,vst3]", "FabFilter Pro-Q 4 [au,vst3]"]],
    ["capture-supporting-takes", "ableton-live", "paid-allowed", "windows", ["Chorus-Ensemble", "Vocal Doubler [vst3]", "Revoice Pro 5 [vst3]"]],
    ["build-mix-buses", "fl-studio", "paid-allowed", "windows", []],
  ])("%s in %s with %s on %s", (knowledgeId, dawId, budget, platform, expected) => {
    expect(names(knowledgeId, dawId, budget, platform)).toEqual(expected);
  });

  it("never shows the AAX format", () => {
    const shown = ProductionKnowledgeCatalog.entries.flatMap((entry) =>
      (["fl-studio", "logic-pro", "ableton-live", "fender-studio-pro", "other"] as const).flatMap((dawId) =>
        (["macos", "windows"] as const).flatMap((platform) =>
          recommend_plugins({ productionKnowledgeId: entry.id, dawId, budget: "paid-allowed", platform, asOf: now }).flatMap(
            (suggestion) => suggestion.compatibleFormats,
          ),
        ),
      ),
    );
    expect(shown.length).toBeGreaterThan(0);
    expect(shown).not.toContain("aax");
  });

  it.each([
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36", "windows"],
    ["mozilla/5.0 (WINDOWS nt 10.0)", "windows"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5)", "macos"],
    ["Mozilla/5.0 (X11; Linux x86_64)", "macos"],
    ["", "macos"],
  ])("reads %j as %s", (userAgent, platform) => {
    expect(detect_plugin_platform(userAgent)).toBe(platform);
  });
});
