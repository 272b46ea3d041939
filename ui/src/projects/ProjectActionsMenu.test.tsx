import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ProjectActionsMenu } from "./ProjectActionsMenu";

function renderMenu() {
  render(
    <div>
      <button type="button">Elsewhere</button>
      <ProjectActionsMenu label="Project actions">
        <button type="button">Delete Project</button>
      </ProjectActionsMenu>
    </div>,
  );
  const menu = document.querySelector("details.project-actions-menu") as HTMLDetailsElement;
  const summary = menu.querySelector("summary") as HTMLElement;
  const openMenu = async () => {
    await act(async () => {
      menu.open = true;
      menu.dispatchEvent(new Event("toggle"));
    });
    expect(menu.open).toBe(true);
  };
  return { menu, summary, openMenu };
}

describe("ProjectActionsMenu", () => {
  it("closes on Escape and gives the focus back to its button", async () => {
    const { menu, summary, openMenu } = renderMenu();
    await openMenu();
    screen.getByRole("button", { name: "Delete Project" }).focus();
    await act(async () => {
      fireEvent.keyDown(document.activeElement as Element, { key: "Escape" });
    });
    expect(menu.open).toBe(false);
    expect(document.activeElement).toBe(summary);
  });

  it("closes on a press outside and stays open for a press on its items", async () => {
    const { menu, openMenu } = renderMenu();
    await openMenu();
    await act(async () => {
      fireEvent.pointerDown(screen.getByRole("button", { name: "Delete Project" }));
    });
    expect(menu.open).toBe(true);
    await act(async () => {
      fireEvent.pointerDown(screen.getByRole("button", { name: "Elsewhere" }));
    });
    expect(menu.open).toBe(false);
  });

  it("has its tooltip only while closed, so none covers the items", async () => {
    const { summary, openMenu } = renderMenu();
    expect(summary.getAttribute("title")).toBe("Project actions");
    await openMenu();
    expect(summary.getAttribute("title")).toBeNull();
    expect(summary.getAttribute("aria-label")).toBe("Project actions");
  });
});
