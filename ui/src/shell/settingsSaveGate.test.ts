import { describe, expect, it } from "vitest";
import type { AppSettings } from "../types/records";
import { DEFAULT_SETTINGS } from "./defaultSettings";
import { SettingsSaveGate, type SettingsSaver } from "./settingsSaveGate";

const record = (patch: Partial<AppSettings> = {}, player: Partial<AppSettings["referencePlayer"]> = {}): AppSettings => ({
  ...DEFAULT_SETTINGS,
  ...patch,
  referencePlayer: { ...DEFAULT_SETTINGS.referencePlayer, ...player },
});

/** A saver that records what reaches it; `fail` makes its saves reject. */
function recordingSaver(fail = false) {
  const now: AppSettings[] = [];
  const later: AppSettings[] = [];
  const saver: SettingsSaver = {
    saveNow: (settings) => {
      now.push(settings);
      return fail ? Promise.reject(new Error("Storage I/O error: disk full")) : Promise.resolve({ ...settings });
    },
    schedule: (settings) => later.push(settings),
  };
  return { saver, now, later };
}

const storedRecord = record({ language: "en", interfaceDensity: "compact", onboardingVersion: 5, activeSection: "projects" }, { trackAVolume: 0.4 });

describe("SettingsSaveGate", () => {
  it("sends nothing before the stored record is read", () => {
    const { saver, now, later } = recordingSaver();
    const gate = new SettingsSaveGate(saver);
    const shown = record();
    void gate.saveNow(shown, { ...shown, activeSection: "reference" });
    gate.schedule(shown, record({}, { referenceBVolume: 0.2 }));
    expect(now).toEqual([]);
    expect(later).toEqual([]);
    expect(gate.isOpen()).toBe(false);
  });

  // Each case: the changes made from the defaults before the stored record arrived, and the record shown and
  // saved once it arrived (null: nothing is saved and the stored record is shown as it is).
  it.each<[string, [Partial<AppSettings>, Partial<AppSettings["referencePlayer"]>][], AppSettings | null]>([
    ["no change before", [], null],
    ["a click on a section keeps everything else stored", [[{ activeSection: "reference" }, {}]], { ...storedRecord, activeSection: "reference" }],
    [
      "a player slider changes only its own field",
      [[{}, { referenceBVolume: 0.2 }]],
      { ...storedRecord, referencePlayer: { ...storedRecord.referencePlayer, referenceBVolume: 0.2 } },
    ],
    ["the later of two changes of a field wins", [[{ activeSection: "reference" }, {}], [{ activeSection: "settings" }, {}]], { ...storedRecord, activeSection: "settings" }],
    // Choosing the default's own value is a change too: the stored English gives way to it.
    ["a change back to a default value still counts", [[{ language: "en" }, {}], [{ language: "ru" }, {}]], { ...storedRecord, language: "ru" }],
  ])("%s", async (_what, steps, saved) => {
    const { saver, now } = recordingSaver();
    const gate = new SettingsSaveGate(saver);
    let shown = record();
    for (const [patch, player] of steps) {
      const next = { ...shown, ...patch, referencePlayer: { ...shown.referencePlayer, ...player } };
      void gate.saveNow(shown, next);
      shown = next;
    }
    const taken = gate.open(storedRecord, false, shown);
    expect(taken).toEqual(saved ?? storedRecord);
    expect(now).toEqual(saved ? [saved] : []);
  });

  it("answers every held caller with the one merged save, and sends later saves straight on", async () => {
    const { saver, now, later } = recordingSaver();
    const gate = new SettingsSaveGate(saver);
    const first = gate.saveNow(record(), record({ activeSection: "reference" }));
    const second = gate.saveNow(record({ activeSection: "reference" }), record({ activeSection: "reference", reduceMotion: true }));
    gate.open(storedRecord, false, record());
    const merged = { ...storedRecord, activeSection: "reference", reduceMotion: true } as AppSettings;
    await expect(first).resolves.toEqual(merged);
    await expect(second).resolves.toEqual(merged);
    expect(now).toEqual([merged]);

    gate.schedule(merged, { ...merged, language: "ru" });
    await gate.saveNow(merged, { ...merged, reduceMotion: false });
    expect(later).toEqual([{ ...merged, language: "ru" }]);
    expect(now.at(-1)).toEqual({ ...merged, reduceMotion: false });
  });

  it("saves the stored record once when it must be saved again, even with nothing held", () => {
    const { saver, now } = recordingSaver();
    const gate = new SettingsSaveGate(saver);
    gate.open(storedRecord, true, record());
    expect(now).toEqual([storedRecord]);
  });

  it("after a failed read sends the shown record, as any later save would", () => {
    const { saver, now } = recordingSaver();
    const gate = new SettingsSaveGate(saver);
    const shown = record({ activeSection: "reference" });
    void gate.saveNow(record(), shown);
    expect(gate.open(null, false, shown)).toEqual(shown);
    expect(now).toEqual([shown]);
  });

  it("a failed merged save rejects every held caller with its error", async () => {
    const { saver } = recordingSaver(true);
    const gate = new SettingsSaveGate(saver);
    const held = gate.saveNow(record(), record({ activeSection: "reference" }));
    gate.open(storedRecord, false, record());
    await expect(held).rejects.toThrow("Storage I/O error: disk full");
  });
});
