import { describe, expect, it } from "vitest";
import {
  build_export_file_name,
  export_tempo_part,
  file_name_of_path,
  normalize_export_extension,
  sanitize_export_name_part,
  source_extension_of_path,
  source_stem_of_path,
  type ExportNameFields,
} from "./exportName";

const fields = (patch: Partial<ExportNameFields>): ExportNameFields => ({
  artist: "",
  title: "",
  version: "",
  bpm: null,
  extension: "wav",
  ...patch,
});

describe("sanitize_export_name_part", () => {
  it.each([
    ["forbidden characters become blanks", "a/b:c", "a b c"],
    ["quotes, pipes and the rest", 'x<y>"z"|?*\\w', "x y z w"],
    ["white space collapses and trims", "  My \t  Song \n", "My Song"],
    ["trailing dots and blanks go", "Final mix. . .", "Final mix"],
    ["only dots disappear", "...", ""],
    ["a reserved name gets a prefix", "CON", "_CON"],
    ["also with an extension and in any case", "nul.txt", "_nul.txt"],
    ["COM and LPT with a digit", "lpt9", "_lpt9"],
    ["a reserved name inside a longer word is kept", "Console", "Console"],
    ["C0 and DEL become blanks", "a\u0001b\u007fc", "a b c"],
    // The backend refuses these too, so the preview must not show them.
    ["C1 controls become blanks", "a\u0085b\u009fc", "a b c"],
    ["CLOCK$ is reserved", "CLOCK$", "_CLOCK$"],
    ["CONIN$ and CONOUT$ in any case, before a dot", "conout$.x", "_conout$.x"],
    ["NFC composition", "Cafe\u0301", "Caf\u00e9"],
  ])("%s", (_name, input, expected) => {
    expect(sanitize_export_name_part(input)).toBe(expected);
  });

  it("cuts to 80 code points, counting an astral character as one", () => {
    expect(sanitize_export_name_part("a".repeat(100))).toBe("a".repeat(80));
    const astral = "\u{1F3B5}".repeat(90);
    expect(Array.from(sanitize_export_name_part(astral))).toHaveLength(80);
  });

  it("gives the fallback for an empty result", () => {
    expect(sanitize_export_name_part(" .. ", "Untitled")).toBe("Untitled");
  });
});

describe("extensions and tempo", () => {
  it.each([
    [" .WAV ", "wav"],
    ["..flac", "flac"],
    ["mp3", "mp3"],
    ["", "wav"],
    ["w@v", "wav"],
    ["abcdefghijk", "wav"],
  ])("extension %j gives %s", (input, expected) => {
    expect(normalize_export_extension(input)).toBe(expected);
  });

  it.each([
    [127.5, "128 BPM"],
    [128.49, "128 BPM"],
    [20, "20 BPM"],
    [400, "400 BPM"],
    [19.9, ""],
    [401, ""],
    [null, ""],
    [Number.NaN, ""],
  ])("tempo %s gives %j", (bpm, expected) => {
    expect(export_tempo_part(bpm)).toBe(expected);
  });
});

describe("build_export_file_name", () => {
  it.each([
    ["the full example", fields({ artist: "DJ Test", title: "My Song", version: "Master", bpm: 128 }), "DJ Test - My Song - Master - 128 BPM.wav"],
    ["empty parts are left out", fields({ title: "My Song", bpm: 127.5, extension: "FLAC" }), "My Song - 128 BPM.flac"],
    ["a title of only dots disappears", fields({ artist: "A", title: "...", version: "V" }), "A - V.wav"],
    ["every part empty", fields({}), "Untitled.wav"],
    ["the translated fallback", fields({ fallbackStem: "Без названия" }), "Без названия.wav"],
    ["a 100-character artist is cut", fields({ artist: "x".repeat(100) }), `${"x".repeat(80)}.wav`],
  ])("%s", (_name, input, expected) => {
    expect(build_export_file_name(input)).toBe(expected);
  });

  it("keeps the joined stem to 180 code points without a trailing blank", () => {
    // 80 + 3 + 80 + 3 + 80 = 246 code points; the cut at 180 lands inside the third part.
    const name = build_export_file_name(fields({ artist: "a".repeat(80), title: "b".repeat(80), version: "c".repeat(80) }));
    const stem = name.slice(0, -".wav".length);
    expect(Array.from(stem)).toHaveLength(180);
    expect(stem.endsWith("c")).toBe(true);
    // A cut that ends on a blank loses it: 166 + 13 code points, then the blank at 180.
    const cut = build_export_file_name(fields({ artist: "a".repeat(80), title: "b".repeat(80), version: `${"c".repeat(13)} d` }));
    expect(Array.from(cut)).toHaveLength(179 + ".wav".length);
    expect(cut.endsWith("c.wav")).toBe(true);
  });
});

describe("source path helpers", () => {
  it.each([
    ["C:\\Music\\demo.WAV", "demo.WAV", "wav", "demo"],
    ["/music/final mix.v2.aiff", "final mix.v2.aiff", "aiff", "final mix.v2"],
    ["/music/.hidden", ".hidden", null, ".hidden"],
    ["/music/trailingdot.", "trailingdot.", null, "trailingdot"],
    ["/music/folder/", "folder", null, "folder"],
    ["noext", "noext", null, "noext"],
  ])("%s", (path, name, extension, stem) => {
    expect(file_name_of_path(path)).toBe(name);
    expect(source_extension_of_path(path)).toBe(extension);
    expect(source_stem_of_path(path)).toBe(stem);
  });
});
