import { describe, expect, it } from "vitest";
import { rejection_kind, status_line, type StatusLineKind } from "./statusLine";
import type { UiTone } from "./kit";

describe("status lines", () => {
  const tones: [StatusLineKind, UiTone][] = [
    ["idle", "info"],
    ["progress", "info"],
    ["done", "success"],
    ["attention", "warning"],
    ["refusal", "warning"],
    ["failure", "danger"],
  ];
  it.each(tones)("a %s line is drawn in the %s tone", (kind, tone) => {
    expect(status_line(kind, "Stem set check ready")).toEqual({ text: "Stem set check ready", tone });
  });

  const rejections: [string, unknown, StatusLineKind][] = [
    ["a cancelled analysis", "Analysis cancelled.", "idle"],
    ["a cancellation carried in an Error", new Error("Spectrum analysis cancelled"), "idle"],
    ["a missing file", "Could not open audio file: No such file or directory (os error 2)", "failure"],
    ["an unknown rejection", { code: 7 }, "failure"],
    ["an empty rejection", "", "failure"],
  ];
  it.each(rejections)("%s reads as %s", (_what, error, kind) => {
    expect(rejection_kind(error)).toBe(kind);
  });
});
