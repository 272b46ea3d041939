import { describe, expect, it } from "vitest";
import { palette_commands, type PaletteCommandId } from "./palette";
import { palette_action, type ShellAction } from "./screenCommands";

const byId = (language: "en" | "ru", id: PaletteCommandId) => palette_commands(language).find((command) => command.id === id)!;

// Each case: a command, and what the frame does for it ("title": the command's own title as the toast).
const CASES: [PaletteCommandId, ShellAction | { kind: "show"; section: string | null; toast: "title" }][] = [
  ["open-audio-file", { kind: "request", section: "analyzer", request: "dialog", toastKey: "app.openAudioFile" }],
  ["open-start", { kind: "request", section: "home", request: "reset", toastKey: null }],
  ["find-direction", { kind: "request", section: "home", request: "direction", toastKey: null }],
  ["setup-production", { kind: "request", section: "home", request: "production", toastKey: null }],
  ["analyze-track", { kind: "show", section: "analyzer", toast: "title" }],
  ["open-reference-player", { kind: "show", section: "reference", toast: "title" }],
  ["open-projects", { kind: "show", section: "projects", toast: "title" }],
  ["open-training", { kind: "show", section: "training", toast: "title" }],
  ["tap-bpm", { kind: "show", section: "bpm", toast: "title" }],
  ["open-recent-files", { kind: "show", section: "analyzer", toast: "title" }],
  ["open-settings", { kind: "show", section: "settings", toast: "title" }],
  ["clear-current-session", { kind: "clear-session" }],
];

describe("palette_action", () => {
  it.each(CASES)("%s", (id, expected) => {
    for (const language of ["en", "ru"] as const) {
      const command = byId(language, id);
      const action = palette_action(command);
      expect(action).toEqual(expected.kind === "show" ? { ...expected, toast: command.title } : expected);
    }
  });

  it("is told for every command, and a request goes to the section the palette's table names", () => {
    expect(CASES.map(([id]) => id).sort()).toEqual(palette_commands("en").map((command) => command.id).sort());
    for (const command of palette_commands("en")) {
      const action = palette_action(command);
      if (action.kind === "request") {
        expect(action.section, command.id).toBe(command.targetSectionId);
      }
    }
  });
});
