import { describe, expect, it } from "vitest";
import { format_timing_ms } from "./DelayReverbCalculator";
import { format_frequency_hz } from "./NoteFrequencyCalculator";
import { neighbouring_octaves, note_frequency, wavelength_m } from "./noteFrequency";
import { delay_time_table, is_valid_tempo, parse_tempo_text, reverb_starting_points } from "./timing";

describe("tempo validity", () => {
  it.each([
    ["20", true],
    ["400", true],
    ["19.9", false],
    ["400.1", false],
    ["", false],
    ["  ", false],
    ["abc", false],
  ])("%j is valid: %s", (text, valid) => {
    expect(parse_tempo_text(text) !== null).toBe(valid);
  });

  it("gives no delay table or reverb points for an invalid tempo", () => {
    expect(is_valid_tempo(Number.POSITIVE_INFINITY)).toBe(false);
    expect(delay_time_table(19.9)).toEqual([]);
    expect(reverb_starting_points(401)).toEqual([]);
  });
});

describe("delay and reverb times", () => {
  it("reads the quarter and the thirty-second at 120 BPM as shown", () => {
    const table = delay_time_table(120);
    expect(table.map((row) => row.division)).toEqual(["1/1", "1/2", "1/4", "1/8", "1/16", "1/32"]);
    const shown = (division: string) => {
      const row = table.find((entry) => entry.division === division)!;
      return [row.valuesMs.straight, row.valuesMs.dotted, row.valuesMs.triplet].map((ms) => format_timing_ms(ms, "en"));
    };
    expect(shown("1/4")).toEqual(["500 ms", "750 ms", "333.3 ms"]);
    expect(shown("1/32")).toEqual(["62.5 ms", "93.8 ms", "41.7 ms"]);
  });

  it("gives the reverb starting points at 120 BPM", () => {
    expect(
      reverb_starting_points(120).map((point) => [point.size, format_timing_ms(point.preDelayMs, "en"), format_timing_ms(point.decayMs, "en")]),
    ).toEqual([
      ["short", "31.3 ms", "500 ms"],
      ["medium", "62.5 ms", "1,000 ms"],
      ["long", "125 ms", "2,000 ms"],
    ]);
  });

  it("groups and marks decimals by the language", () => {
    expect(format_timing_ms(1333.33, "en")).toBe("1,333.3 ms");
    expect(format_timing_ms(1333.33, "ru")).toBe("1\u00a0333,3 ms");
  });
});

describe("note frequencies", () => {
  it.each([
    { note: "A", octave: 4, a4: 440, en: "440 Hz" },
    { note: "C", octave: 4, a4: 440, en: "261.63 Hz" },
    { note: "B", octave: 8, a4: 440, en: "7,902.1 Hz" },
    { note: "A", octave: 4, a4: 432, en: "432 Hz" },
  ] as const)("$note$octave at A4 $a4 reads $en", ({ note, octave, a4, en }) => {
    expect(format_frequency_hz(note_frequency(note, octave, a4)!, "en")).toBe(en);
  });

  it.each([
    ["A4 below 400", "A", 4, 399.9],
    ["A4 above 480", "A", 4, 480.1],
    ["octave above 9", "A", 10, 440],
    ["fractional octave", "A", 4.5, 440],
    ["A4 not a number", "A", 4, Number.NaN],
  ] as const)("has no frequency for %s", (_name, note, octave, a4) => {
    expect(note_frequency(note, octave, a4)).toBeNull();
  });

  it("lists no neighbouring octaves without a valid A4", () => {
    expect(neighbouring_octaves("A", 4, 399.9)).toEqual([]);
  });

  it("keeps only the neighbouring octaves that have a frequency", () => {
    expect(neighbouring_octaves("C", 0, 440).map((entry) => entry.octave)).toEqual([-1, 0, 1]);
    expect(neighbouring_octaves("C", 8, 440).map((entry) => entry.octave)).toEqual([7, 8, 9]);
    expect(neighbouring_octaves("C", 9, 440).map((entry) => entry.octave)).toEqual([8, 9]);
  });

  it.each([
    [440, 343, 343 / 440],
    [440, 250, 250 / 440],
    [440, 400, 400 / 440],
    [440, 401, null],
    [440, 249.9, null],
    [0, 343, null],
    [null, 343, null],
  ] as const)("wavelength of %s Hz at %s m/s", (frequency, speed, expected) => {
    expect(wavelength_m(frequency, speed)).toBe(expected);
  });
});
