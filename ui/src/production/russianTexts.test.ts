import { describe, expect, it } from "vitest";
import type { LocalizedText } from "../i18n/feature";
import { productionWizardTexts } from "../i18n/texts/productionWizard";
import { ProductionKnowledgeCatalog } from "./knowledgeCatalog";
import { NAMED_DAW_IDS, ProductionOptionsCatalog } from "./productionOptions";
import { STYLE_CUE_REASONS, STYLE_CUES } from "./styleCues";

// Texts that are the same in both languages: the DAW names, and the word DAW itself, which Russian studios
// use as it is.
const SAME_IN_BOTH = new Set<string>(["DAW", ...NAMED_DAW_IDS.map((id) => ProductionOptionsCatalog.daws.find((row) => row.id === id)!.label.en)]);
const CYRILLIC = /[а-яё]/i;
const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((match) => match[1]).sort();

function all_texts(): [string, LocalizedText][] {
  const texts: [string, LocalizedText][] = [];
  for (const key of Object.keys(productionWizardTexts.en) as (keyof typeof productionWizardTexts.en)[]) {
    texts.push([`wizard.${key}`, { en: productionWizardTexts.en[key], ru: productionWizardTexts.ru[key] }]);
  }
  for (const [list, rows] of Object.entries(ProductionOptionsCatalog)) {
    for (const row of rows as readonly { id: string; label: LocalizedText; description?: LocalizedText }[]) {
      texts.push([`${list}.${row.id}.label`, row.label]);
      if (row.description) texts.push([`${list}.${row.id}.description`, row.description]);
    }
  }
  for (const entry of ProductionKnowledgeCatalog.entries) {
    texts.push([`${entry.id}.title`, entry.title], [`${entry.id}.outcome`, entry.outcome], [`${entry.id}.completion`, entry.completion]);
    entry.guidance.forEach((hint, i) => texts.push([`${entry.id}.guidance[${i}]`, hint]));
  }
  for (const cue of Object.values(STYLE_CUES)) {
    texts.push([`${cue.id}.title`, cue.title], [`${cue.id}.arrangement`, cue.arrangementTemplate], [`${cue.id}.drums`, cue.drumTemplate]);
  }
  for (const [name, reason] of Object.entries(STYLE_CUE_REASONS)) texts.push([`reason.${name}`, reason]);
  return texts;
}

describe("Russian texts of the production plan", () => {
  it("holds the 63 wizard keys in both languages", () => {
    expect(Object.keys(productionWizardTexts.en)).toHaveLength(63);
    expect(Object.keys(productionWizardTexts.ru)).toEqual(Object.keys(productionWizardTexts.en));
  });

  it("has a written Russian text with the same placeholders for every wizard key, option, knowledge text and cue", () => {
    const faults: string[] = [];
    for (const [name, text] of all_texts()) {
      if (text.ru.trim() === "" || text.en.trim() === "") faults.push(`${name}: empty`);
      if (placeholders(text.ru).join() !== placeholders(text.en).join()) faults.push(`${name}: placeholders differ`);
      if (SAME_IN_BOTH.has(text.en)) {
        if (text.ru !== text.en) faults.push(`${name}: the name is spelled differently`);
      } else if (text.ru === text.en || !CYRILLIC.test(text.ru)) {
        faults.push(`${name}: not translated`);
      }
    }
    expect(faults).toEqual([]);
  });
});
