import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import type { AppLanguage } from "../types/records";
import { empty_wizard_draft, type ProductionWizardDraft } from "./productionProfile";
import {
  assign_area,
  choose_intent,
  choose_primary_daw,
  set_daw_count,
  type ProductionDawCount,
  type ProductionWizardStepId,
} from "./productionWizard";
import { ProductionWizardStep, type ProductionWizardStepProps } from "./ProductionWizardStep";

function callbacks() {
  return {
    onIntentChange: vi.fn(),
    onStageChange: vi.fn(),
    onDawModeChange: vi.fn(),
    onPrimaryDawChange: vi.fn(),
    onSecondaryDawChange: vi.fn(),
    onAreaAssignment: vi.fn(),
    onExperienceChange: vi.fn(),
    onMaterialChange: vi.fn(),
    onPluginBudgetChange: vi.fn(),
  } satisfies Partial<ProductionWizardStepProps>;
}

function renderStep(
  language: AppLanguage,
  step: ProductionWizardStepId,
  draft: ProductionWizardDraft,
  dawMode: ProductionDawCount = 1,
) {
  const handlers = callbacks();
  render(<ProductionWizardStep language={language} step={step} draft={draft} dawMode={dawMode} {...handlers} />);
  return handlers;
}

/** The owner buttons of one area row, found by the group's accessible name. */
function owner_buttons(area: string): HTMLButtonElement[] {
  const group = document.querySelector(`[role="group"][aria-label="${area}"]`);
  if (!group) throw new Error(`no owner group for ${area}`);
  return [...group.querySelectorAll("button")];
}

const owner_button = (area: string, daw: string) => owner_buttons(area).find((button) => button.textContent === daw)!;

/** The step with the workspace's change rules applied to its reports. */
function SplitHarness({ language }: { language: AppLanguage }) {
  const [draft, setDraft] = useState(() =>
    choose_intent(set_daw_count({ ...empty_wizard_draft(), primaryDawId: "fl-studio" }, 2), "beat", 2),
  );
  return (
    <ProductionWizardStep
      language={language}
      step="split"
      draft={draft}
      dawMode={2}
      {...callbacks()}
      onAreaAssignment={(area, dawId) => setDraft((current) => assign_area(current, area, dawId))}
    />
  );
}

describe("option steps", () => {
  it.each([
    ["en", "What are you making?", "Rap or spoken track", "rap-track"],
    ["ru", "Что вы создаёте?", "Рэп или речитатив", "rap-track"],
  ] as const)("%s: a chosen intent card reports its id", (language, title, label, id) => {
    const handlers = renderStep(language, "intent", { ...empty_wizard_draft(), projectIntent: "beat" });
    expect(document.querySelector("h3")?.textContent).toBe(title);
    const group = document.querySelector<HTMLElement>(".production-option-grid")!;
    expect(group.getAttribute("aria-label")).toBe(title);
    expect(group.dataset.columns).toBe("3");
    const radios = [...group.querySelectorAll<HTMLInputElement>("input[type=radio]")];
    expect(radios.map((radio) => [radio.value, radio.checked, radio.name])[0]).toEqual(["beat", true, title]);
    expect(radios).toHaveLength(5);
    fireEvent.click(screen.getByLabelText(new RegExp(label)));
    expect(handlers.onIntentChange).toHaveBeenCalledWith(id);
  });

  it("shows the seven stages in four columns", () => {
    const handlers = renderStep("ru", "stage", empty_wizard_draft());
    const group = document.querySelector<HTMLElement>(".production-option-grid")!;
    expect(group.dataset.columns).toBe("4");
    expect(group.querySelectorAll("input[type=radio]")).toHaveLength(7);
    fireEvent.click(screen.getByLabelText(/Сведение/));
    expect(handlers.onStageChange).toHaveBeenCalledWith("mixing");
  });
});

describe("DAW step", () => {
  it("offers four named DAWs, the fallback card and a second DAW without the primary", () => {
    const draft = choose_primary_daw(set_daw_count(empty_wizard_draft(), 2), "logic-pro", 2);
    const handlers = renderStep("en", "daw", draft, 2);
    const radios = [...document.querySelectorAll<HTMLInputElement>("input[type=radio]")];
    expect(radios.map((radio) => radio.value)).toEqual(["fl-studio", "logic-pro", "ableton-live", "fender-studio-pro", "other"]);
    expect(radios.every((radio) => radio.name === "primary-daw")).toBe(true);
    expect(screen.getByLabelText(/Other DAW/).closest(".production-daw-fallback")).toBeTruthy();
    const select = document.querySelector<HTMLSelectElement>(".production-secondary-daw select")!;
    expect([...select.options].map((option) => option.value)).toEqual(["fl-studio", "ableton-live", "fender-studio-pro", "other"]);
    expect(select.value).toBe("fl-studio");
    fireEvent.change(select, { target: { value: "other" } });
    expect(handlers.onSecondaryDawChange).toHaveBeenCalledWith("other");
    fireEvent.click(screen.getByLabelText(/Ableton Live/));
    expect(handlers.onPrimaryDawChange).toHaveBeenCalledWith("ableton-live");
    expect(screen.getByText("Two DAWs").getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByText("One DAW"));
    expect(handlers.onDawModeChange).toHaveBeenCalledWith(1);
  });

  it("in Russian names the fallback and hides the second DAW with one DAW", () => {
    renderStep("ru", "daw", { ...empty_wizard_draft(), primaryDawId: "other" }, 1);
    expect(screen.getByLabelText(/Другая DAW/)).toBeTruthy();
    expect(document.querySelector("select")).toBeNull();
    expect(screen.getByText("Одна DAW").dataset.selected).toBe("true");
  });
});

describe("split step", () => {
  it("marks each area's owner and warns once one DAW holds everything", () => {
    render(<SplitHarness language="en" />);
    expect(owner_button("Mixing", "Logic Pro").getAttribute("aria-pressed")).toBe("true");
    expect(owner_buttons("Mixing").map((button) => button.textContent)).toEqual(["FL Studio", "Logic Pro"]);
    expect(screen.queryByText("Both DAWs need at least one production area.")).toBeNull();
    for (const name of ["Musical foundation", "Arrangement"]) {
      fireEvent.click(owner_button(name, "Logic Pro"));
    }
    expect(screen.getByText("Both DAWs need at least one production area.")).toBeTruthy();
  });

  it("warns in Russian once the second DAW holds nothing", () => {
    render(<SplitHarness language="ru" />);
    for (const name of ["Сведение", "Финальный мастер", "Экспорт"]) {
      fireEvent.click(owner_button(name, "FL Studio"));
    }
    expect(screen.getByText("У каждой DAW должна остаться хотя бы одна область работы.")).toBeTruthy();
  });
});

describe("context step", () => {
  it("offers only the materials of the intent and reports each choice", () => {
    const handlers = renderStep("en", "context", { ...empty_wizard_draft(), projectIntent: "beat", pluginBudget: "free-allowed" });
    const materials = [...document.querySelectorAll<HTMLInputElement>("input[name=materials]")];
    expect(materials.map((radio) => radio.value)).toEqual(["not-yet", "stems"]);
    fireEvent.click(screen.getByLabelText("Stems"));
    expect(handlers.onMaterialChange).toHaveBeenCalledWith("stems");
    fireEvent.click(screen.getByLabelText("Technical"));
    expect(handlers.onExperienceChange).toHaveBeenCalledWith("professional");
    fireEvent.click(screen.getByLabelText("Paid plugins allowed"));
    expect(handlers.onPluginBudgetChange).toHaveBeenCalledWith("paid-allowed");
    expect(screen.getByLabelText<HTMLInputElement>("Free plugins allowed").checked).toBe(true);
  });

  it("in Russian offers only the first material before an intent is chosen", () => {
    renderStep("ru", "context", empty_wizard_draft());
    expect(document.querySelectorAll("input[name=materials]")).toHaveLength(1);
    expect(screen.getByLabelText("Пока не готов")).toBeTruthy();
    expect(screen.getByLabelText("Можно бесплатные")).toBeTruthy();
  });
});
