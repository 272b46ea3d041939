import { describe, expect, it } from "vitest";
import type { LocalizedText } from "../i18n/feature";
import { productionHandoffTexts } from "../i18n/texts/productionHandoff";
import { productionPlanTexts } from "../i18n/texts/productionPlan";
import { productionWizardTexts } from "../i18n/texts/productionWizard";
import { DawImportGuides, DawNavigationCatalog } from "./dawNavigationCatalog";
import { PluginCatalog } from "./pluginCatalog";

const CYRILLIC = /[а-яё]/i;
const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((match) => match[1]).sort();
// A text made only of placeholders, arrows and punctuation reads the same in both languages.
const has_words = (text: string) => /\p{L}/u.test(text.replace(/\{\w+\}/g, ""));
// Words Russian studios use as they are.
const SAME_IN_BOTH = new Set(["DAW"]);

function dictionary_texts(name: string, dictionary: { en: Record<string, string>; ru: Record<string, string> }) {
  return Object.keys(dictionary.en).map((key): [string, LocalizedText] => [`${name}.${key}`, { en: dictionary.en[key], ru: dictionary.ru[key] }]);
}

function all_texts(): [string, LocalizedText][] {
  const texts = [
    ...dictionary_texts("wizard", productionWizardTexts),
    ...dictionary_texts("plan", productionPlanTexts),
    ...dictionary_texts("handoff", productionHandoffTexts),
  ];
  // Guide titles are menu paths and stay as the DAW spells them; their steps are translated.
  const seen = new Set<string>();
  for (const guide of [...DawNavigationCatalog, ...DawImportGuides]) {
    guide.steps.forEach((step, i) => {
      if (seen.has(step.en)) return;
      seen.add(step.en);
      texts.push([`${guide.dawId}.${"productionKnowledgeId" in guide ? guide.productionKnowledgeId : "import"}.step${i + 1}`, step]);
    });
  }
  for (const entry of PluginCatalog) texts.push([`${entry.id}.purpose`, entry.purpose]);
  return texts;
}

describe("Russian texts of the plan view, handoff, guides and tools", () => {
  it("holds the plan's 56 keys and the same keys in both languages of each dictionary", () => {
    expect(Object.keys(productionPlanTexts.en)).toHaveLength(56);
    for (const dictionary of [productionPlanTexts, productionHandoffTexts]) {
      expect(Object.keys(dictionary.ru)).toEqual(Object.keys(dictionary.en));
    }
  });

  it("has a written Russian text with the same placeholders for every key, guide step and tool purpose", () => {
    const faults: string[] = [];
    for (const [name, text] of all_texts()) {
      if (text.ru.trim() === "" || text.en.trim() === "") faults.push(`${name}: empty`);
      if (placeholders(text.ru).join() !== placeholders(text.en).join()) faults.push(`${name}: placeholders differ`);
      if (has_words(text.en) && !SAME_IN_BOTH.has(text.en) && (text.ru === text.en || !CYRILLIC.test(text.ru))) faults.push(`${name}: not translated`);
    }
    expect(faults).toEqual([]);
  });

  it("keeps the quoted Russian texts", () => {
    expect(productionPlanTexts.ru.title).toBe("Что делать дальше");
    expect(productionPlanTexts.ru.manualOpenFailed).toBe("Не удалось открыть официальное руководство.");
    expect(productionHandoffTexts.ru.title).toBe("Подготовить WAV и stems");
    expect(productionHandoffTexts.ru.boundary).toBe("После «{after}» · перед «{before}»");
  });
});
