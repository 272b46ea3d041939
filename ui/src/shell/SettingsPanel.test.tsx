import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AppSettings } from "../types/records";
import { DEFAULT_SETTINGS } from "./defaultSettings";
import { SettingsPanel } from "./SettingsPanel";

const settings: AppSettings = { ...DEFAULT_SETTINGS, language: "en" };

function renderPanel(served: Record<string, string>) {
  const asked: string[] = [];
  vi.stubGlobal("fetch", (url: string) => {
    asked.push(url);
    return Promise.resolve(url in served ? new Response(served[url]) : new Response("", { status: 404 }));
  });
  render(
    <div className="workspace-body">
      <SettingsPanel
        settings={settings}
        language="en"
        onSaveSettings={(record) => Promise.resolve(record)}
        onSettingsSaved={() => undefined}
        onStatusChange={() => undefined}
        onStartOnboarding={() => undefined}
      />
    </div>,
  );
  return asked;
}

const settle = () => act(async () => undefined);

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("the licence notices in Settings", () => {
  it("opens the notices with the way back focused, shows each one, and goes back to the entry", async () => {
    const asked = renderPanel({
      "/licenses/interface-notices.txt": "Package: react\nLicense: MIT",
      "/licenses/backend-notices.txt": "Upstream-Name: webkitgtk",
    });
    fireEvent.click(screen.getByRole("button", { name: "Licences" }));
    await settle();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Back to Settings" }));
    expect(screen.getByLabelText("Interface").textContent).toBe("Package: react\nLicense: MIT");
    fireEvent.click(screen.getByRole("button", { name: "Program core" }));
    await settle();
    expect(screen.getByLabelText("Program core").textContent).toBe("Upstream-Name: webkitgtk");
    // Each notice is read once, however often it is shown.
    fireEvent.click(screen.getByRole("button", { name: "Interface" }));
    await settle();
    expect(asked).toEqual(["/licenses/interface-notices.txt", "/licenses/backend-notices.txt"]);

    fireEvent.click(screen.getByRole("button", { name: "Back to Settings" }));
    await settle();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Licences" }));
    expect(screen.getByRole("button", { name: "Repeat introduction" })).toBeTruthy();
  });

  it("goes back on Escape, and says so when a notice cannot be read", async () => {
    renderPanel({});
    fireEvent.click(screen.getByRole("button", { name: "Licences" }));
    await settle();
    expect(screen.getByText("Could not load the licence notices.")).toBeTruthy();
    fireEvent.keyDown(document.activeElement as Element, { key: "Escape" });
    await settle();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Licences" }));
  });
});
