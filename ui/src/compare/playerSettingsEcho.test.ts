import { describe, expect, it } from "vitest";
import { NO_SETTINGS_REPORTED, OWN_SETTINGS_KEPT, settings_reported, settings_sent, settings_to_send, type SettingsEcho } from "./playerSettingsEcho";

type Step = ["reported" | "sent", string];

describe("settings_to_send", () => {
  // Each case: what the screen reported and sent before, then whether stored settings with `signature` go to the engine.
  it.each<[string, Step[], string, boolean]>([
    ["the first stored settings", [], "1.000:1.000:false", true],
    ["the settings last sent", [["sent", "1.000:1.000:false"]], "1.000:1.000:false", false],
    ["new stored settings after a send", [["sent", "1.000:1.000:false"]], "0.500:1.000:false", true],
    ["the echo of the screen's own report", [["reported", "0.500:1.000:false"]], "0.500:1.000:false", false],
    [
      "a late echo of an older own report, after newer ones",
      [["reported", "0.500:1.000:false"], ["reported", "0.600:1.000:false"], ["reported", "0.700:1.000:true"]],
      "0.500:1.000:false",
      false,
    ],
    ["a send does not count as the screen's own report", [["sent", "0.500:1.000:false"], ["sent", "0.600:1.000:false"]], "0.500:1.000:false", true],
  ])("%s", (_what, steps, signature, sent) => {
    const echo = steps.reduce<SettingsEcho>(
      (state, [kind, value]) => (kind === "reported" ? settings_reported(state, value) : settings_sent(state, value)),
      NO_SETTINGS_REPORTED,
    );
    expect(settings_to_send(echo, signature)).toBe(sent);
  });

  it("remembers the latest own reports only", () => {
    let echo: SettingsEcho = NO_SETTINGS_REPORTED;
    for (let i = 0; i <= OWN_SETTINGS_KEPT; i += 1) echo = settings_reported(echo, `report ${i}`);
    expect(echo.own).toHaveLength(OWN_SETTINGS_KEPT);
    expect([settings_to_send(echo, "report 0"), settings_to_send(echo, "report 1")]).toEqual([true, false]);
  });
});
