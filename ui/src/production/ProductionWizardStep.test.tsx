import { fireEvent, render, screen, within } from "@testing-library/react";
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
    expect(screen.getByRole("heading", { level: 3, name: title })).toBeTruthy();
    const group = screen.getByRole("radiogroup", { name: title });
    expect(group.dataset.columns).toBe("3");
    expect(within(group).getAllByRole("radio")).toHaveLength(5);
    expect(within(group).getByRole<HTMLInputElement>("radio", { checked: true }).value).toBe("beat");
    fireEvent.click(screen.getByLabelText(new RegExp(label)));
    expect(handlers.onIntentChange).toHaveBeenCalledWith(id);
  });

  it("shows the seven stages in four columns", () => {
    const handlers = renderStep("ru", "stage", empty_wizard_draft());
    const group = screen.getByRole("radiogroup");
    expect(group.dataset.columns).toBe("4");
    expect(within(group).getAllByRole("radio")).toHaveLength(7);
    fireEvent.click(screen.getByLabelText(/Сведение/));
    expect(handlers.onStageChange).toHaveBeenCalledWith("mixing");
  });
});

describe("DAW step", () => {
  it("offers four named DAWs, the fallback card and a second DAW without the primary", () => {
    const draft = choose_primary_daw(set_daw_count(empty_wizard_draft(), 2), "logic-pro", 2);
    const handlers = renderStep("en", "daw", draft, 2);
    const radios = screen.getAllByRole<HTMLInputElement>("radio");
    expect(radios.map((radio) => radio.value)).toEqual(["fl-studio", "logic-pro", "ableton-live", "fender-studio-pro", "other"]);
    expect(radios.every((radio) => radio.name === "primary-daw")).toBe(true);
    expect(screen.getByLabelText(/Other DAW/).closest(".production-daw-fallback")).toBeTruthy();
    const select = screen.getByRole<HTMLSelectElement>("combobox");
    expect([...select.options].map((option) => option.value)).toEqual(["fl-studio", "ableton-live", "fender-studio-pro", "other"]);
    expect(select.value).toBe("fl-studio");
    fireEvent.change(select, { target: { value: "other" } });
    expect(handlers.onSecondaryDawChange).toHaveBeenCalledWith("other");
    fireEvent.click(screen.getByLabelText(/Ableton Live/));
    expect(handlers.onPrimaryDawChange).toHaveBeenCalledWith("ableton-live");
    expect(screen.getByRole("button", { name: "Two DAWs" }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: "One DAW" }));
    expect(handlers.onDawModeChange).toHaveBeenCalledWith(1);
  });

  it("in Russian names the fallback and hides the second DAW with one DAW", () => {
    renderStep("ru", "daw", { ...empty_wizard_draft(), primaryDawId: "other" }, 1);
    expect(screen.getByLabelText(/Другая DAW/)).toBeTruthy();
    expect(screen.queryByRole("combobox")).toBeNull();
    expect(screen.getByRole("button", { name: "Одна DAW" }).dataset.selected).toBe("true");
  });
});

describe("split step", () => {
  it("marks each area's owner and warns once one DAW holds everything", () => {
    render(<SplitHarness language="en" />);
    const mixing = screen.getByRole("group", { name: "Mixing" });
    expect(within(mixing).getByRole("button", { name: "Logic Pro" }).getAttribute("aria-pressed")).toBe("true");
    expect(within(mixing).getAllByRole("button").map((button) => button.textContent)).toEqual(["FL Studio", "Logic Pro"]);
    expect(screen.queryByText("Both DAWs need at least one production area.")).toBeNull();
    for (const name of ["Musical foundation", "Arrangement"]) {
      fireEvent.click(within(screen.getByRole("group", { name })).getByRole("button", { name: "Logic Pro" }));
    }
    expect(screen.getByText("Both DAWs need at least one production area.")).toBeTruthy();
  });

  it("warns in Russian once the second DAW holds nothing", () => {
    render(<SplitHarness language="ru" />);
    for (const name of ["Сведение", "Финальный мастер", "Экспорт"]) {
      fireEvent.click(within(screen.getByRole("group", { name })).getByRole("button", { name: "FL Studio" }));
    }
    expect(screen.getByText("У каждой DAW должна остаться хотя бы одна область работы.")).toBeTruthy();
  });
});

describe("context step", () => {
  it("offers only the materials of the intent and reports each choice", () => {
    const handlers = renderStep("en", "context", { ...empty_wizard_draft(), projectIntent: "beat", pluginBudget: "free-allowed" });
    const materials = screen.getAllByRole<HTMLInputElement>("radio").filter((radio) => radio.name === "materials");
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
    expect(screen.getByRole("group", { name: "Готовый материал" }).querySelectorAll("input")).toHaveLength(1);
    expect(screen.getByLabelText("Пока не готов")).toBeTruthy();
    expect(screen.getByLabelText("Можно бесплатные")).toBeTruthy();
  });
});
