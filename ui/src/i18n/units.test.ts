import { describe, expect, it } from "vitest";
import { unit_runs } from "./units";

describe("unit_runs", () => {
  const units = (text: string) => unit_runs(text).filter((run) => run.unit).map((run) => run.text);
  it.each([
    ["Average ms", ["ms"]],
    ["Среднее, мс", ["мс"]],
    ["A4 reference, Hz", ["Hz"]],
    ["LUFS / dBTP", ["LUFS", "dBTP"]],
    ["Sample rate, kHz", ["kHz"]],
    // Letters around a unit make it part of a word: no unit there.
    ["Terms, Hzz and dBTPs", []],
    ["Lumen", []],
    ["", []],
  ])("%j keeps the units %j", (text, expected) => {
    expect(units(text)).toEqual(expected);
    expect(unit_runs(text).map((run) => run.text).join("")).toBe(text);
  });
});
