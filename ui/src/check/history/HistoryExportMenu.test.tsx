import { fireEvent, render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { AnalysisHistoryEntry } from "../../types/records";
import { HistoryExportMenu } from "./HistoryExportMenu";
import { cleanEntry } from "./reportFixture";

function menu(entry: AnalysisHistoryEntry, isDisabled: boolean, onExportHtml = vi.fn()) {
  return (
    <HistoryExportMenu
      entry={entry}
      previous={null}
      language="en"
      isExporting={false}
      isDisabled={isDisabled}
      onExportHtml={onExportHtml}
      onExportJson={() => undefined}
    />
  );
}

describe("HistoryExportMenu", () => {
  it("stays open and shut as it was while another report is written, and cannot be toggled meanwhile", () => {
    const entry = cleanEntry();
    const view = render(menu(entry, false));
    const details = view.container.querySelector("details")!;
    const summary = view.container.querySelector("summary")!;
    fireEvent.click(summary);
    expect(details.open).toBe(true);
    view.rerender(menu(entry, true));
    expect(details.open).toBe(true);
    expect(summary.getAttribute("aria-disabled")).toBe("true");
    expect([...details.querySelectorAll("button, input")].every((control) => (control as HTMLButtonElement).disabled)).toBe(true);
    fireEvent.click(summary);
    expect(details.open).toBe(true);
    view.rerender(menu(entry, false));
    expect(details.open).toBe(true);
    fireEvent.click(summary);
    expect(details.open).toBe(false);
  });

  it("shuts when a report is chosen and hands over the entry and the path choice", () => {
    const entry = cleanEntry();
    const onExportHtml = vi.fn();
    const view = render(menu(entry, false, onExportHtml));
    fireEvent.click(view.container.querySelector("summary")!);
    fireEvent.click(view.getByRole("checkbox"));
    fireEvent.click(view.getByRole("button", { name: "HTML Report" }));
    expect(view.container.querySelector("details")!.open).toBe(false);
    expect(onExportHtml).toHaveBeenCalledWith(entry, null, true);
  });
});
