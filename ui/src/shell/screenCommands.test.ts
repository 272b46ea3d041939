import { describe, expect, it } from "vitest";
import { palette_commands, type PaletteCommandId } from "./palette";
import { NavigationRequests } from "./navigationRequests";
import { hand_off, NO_HANDOFFS, palette_action, type ShellAction } from "./screenCommands";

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

describe("hand_off", () => {
  it("replaces the request of one kind and keeps the rest of what the screens were handed", () => {
    const navigation = new NavigationRequests();
    const dialog = navigation.post();
    const reset = navigation.post();
    const entry = { id: "e1" } as never;
    let state = hand_off(NO_HANDOFFS, { kind: "request", request: "dialog", value: dialog });
    state = hand_off(state, { kind: "entry", entry });
    state = hand_off(state, { kind: "request", request: "reset", value: reset });
    expect(state.requests).toEqual({ dialog, direction: null, production: null, reset });
    expect(state.currentEntry).toBe(entry);
    const again = navigation.post();
    expect(hand_off(state, { kind: "request", request: "dialog", value: again }).requests.dialog).toBe(again);
    expect(hand_off(state, { kind: "snapshot", snapshot: null })).toEqual(state);
  });
});
