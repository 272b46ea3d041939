import { describe, expect, it } from "vitest";
import { get_delivery_target } from "./deliveryTargets";
import { check_export } from "./exportCheck";
import { fileInfo } from "./testResults";

// A 24-bit 48 kHz stereo WAV of 3:05.
const master = fileInfo({ sampleRate: 48000, bitDepth: 24, durationSeconds: 185.9 });
const mp3 = fileInfo({ format: "mp3", formatLabel: "MP3", codec: "MP3 (320 kbps)", bitDepth: null });

const summary = (info: typeof master, targetId: string) => {
  const result = check_export(info, get_delivery_target(targetId));
  return {
    status: result.status,
    passed: result.passedCount,
    warnings: result.warningCount,
    ids: result.findings.map((finding) => finding.id),
  };
};

describe("check_export", () => {
  it.each([
    ["streaming", "pass", 8, 0, "sample-rate-recommended", "bit-depth-recommended"],
    ["appleMusic", "pass", 7, 0, "sample-rate-native", "bit-depth-minimum-pass"],
    ["archiveMaster", "pass", 6, 0, "sample-rate-native", "bit-depth-native"],
  ])("a 24-bit 48 kHz WAV on %s", (targetId, status, passed, warnings, rate, depth) => {
    const result = summary(master, targetId);
    expect(result).toMatchObject({ status, passed, warnings });
    expect(result.ids).toEqual([
      "format-recommended",
      "codec-read",
      rate,
      depth,
      "channels-stereo",
      "duration-read",
      "file-size-read",
      "metadata-readable",
    ]);
  });

  it("fills the replacements with the formatted facts", () => {
    const result = check_export(master, get_delivery_target("streaming"));
    expect(result.findings.map((finding) => finding.replacements)).toEqual([
      { format: "WAV" },
      { codec: "PCM integer" },
      { current: "48 kHz" },
      { current: "24-bit" },
      {},
      { duration: "3:05" },
      { size: "45.8 MB" },
      {},
    ]);
    expect(result.findings.map((finding) => finding.category)).toEqual([
      "format",
      "codec",
      "sampleRate",
      "bitDepth",
      "channels",
      "duration",
      "fileSize",
      "metadata",
    ]);
  });

  it("asks for the 24-bit minimum on appleMusic", () => {
    const finding = check_export(fileInfo({ bitDepth: 16 }), get_delivery_target("appleMusic")).findings[3];
    expect(finding).toMatchObject({
      id: "bit-depth-minimum-warning",
      severity: "warning",
      messageKey: "exportChecker.finding.bitDepthMinimumWarning",
      replacements: { current: "16-bit", minimum: "24-bit" },
    });
  });

  it.each([
    "streaming",
    "spotify",
    "appleMusic",
    "yandexMusic",
    "youtube",
    "soundCloud",
    "shortVideo",
    "club",
    "cdMaster",
    "archiveMaster",
    "distributor",
  ])("an MP3 on %s always needs attention and is never asked for a bit depth", (targetId) => {
    const result = check_export(mp3, get_delivery_target(targetId));
    expect(result.status).toBe("attention");
    expect(result.findings[0]).toMatchObject({
      id: "format-mp3",
      severity: "warning",
      messageKey: targetId === "soundCloud" ? "exportChecker.finding.mp3Accepted" : "exportChecker.finding.mp3NotFinal",
      replacements: { format: "MP3" },
    });
    expect(result.findings[3]).toMatchObject({ id: "bit-depth-not-applicable", severity: "info", replacements: {} });
    expect(result.findings[7].id).toBe("metadata-readable");
  });

  it("lists the expected rates in the target's order", () => {
    const youtube = check_export(fileInfo({ sampleRate: 44100 }), get_delivery_target("youtube")).findings[2];
    expect(youtube).toMatchObject({ id: "sample-rate-different", replacements: { current: "44.1 kHz", expected: "48 kHz" } });
    expect(check_export(fileInfo({ sampleRate: 44100 }), get_delivery_target("shortVideo")).findings[2].id).toBe(
      "sample-rate-recommended",
    );
    const cd = check_export(fileInfo({ sampleRate: 22050, bitDepth: 24 }), get_delivery_target("cdMaster")).findings;
    expect(cd[2].replacements).toEqual({ current: "22.1 kHz", expected: "44.1 kHz" });
    expect(cd[3].replacements).toEqual({ current: "24-bit", expected: "16-bit" });
    const spotify = check_export(fileInfo({ sampleRate: 32000 }), get_delivery_target("spotify")).findings[2];
    expect(spotify).toMatchObject({ id: "sample-rate-minimum-warning", replacements: { current: "32 kHz", minimum: "44.1 kHz" } });
    const aiff = check_export(fileInfo({ format: "aiff", formatLabel: "AIFF" }), get_delivery_target("youtube")).findings[0];
    expect(aiff).toMatchObject({ id: "format-different", replacements: { format: "AIFF", expected: "WAV / FLAC" } });
  });

  it.each([
    [500, "file-size-read", "1 KB"],
    [1048576, "file-size-read", "1.0 MB"],
    [0, "file-size-empty", undefined],
  ])("a file of %s bytes", (bytes, id, size) => {
    const finding = check_export(fileInfo({ fileSizeBytes: bytes }), get_delivery_target("streaming")).findings[6];
    expect([finding.id, finding.replacements.size]).toEqual([id, size]);
  });

  it("turns missing facts into warnings and sums them up in the metadata finding", () => {
    expect(summary(fileInfo({ codec: "  " }), "streaming").ids.filter((id) => id.includes("missing") || id.includes("incomplete"))).toEqual([
      "codec-missing",
      "metadata-incomplete",
    ]);
    const bare = summary(
      fileInfo({ codec: "", sampleRate: null, bitDepth: null, channels: null, durationSeconds: null, fileSizeBytes: 0 }),
      "streaming",
    );
    expect(bare).toMatchObject({ status: "attention", passed: 1, warnings: 7 });
    expect(bare.ids).toEqual([
      "format-recommended",
      "codec-missing",
      "sample-rate-missing",
      "bit-depth-missing",
      "channels-missing",
      "duration-missing",
      "file-size-empty",
      "metadata-incomplete",
    ]);
  });

  it.each([
    [1, "channels-mono", {}],
    [3, "channels-multichannel", { channels: "3" }],
  ])("a file of %s channels", (channels, id, replacements) => {
    const finding = check_export(fileInfo({ channels }), get_delivery_target("streaming")).findings[4];
    expect([finding.id, finding.severity, finding.replacements]).toEqual([id, "warning", replacements]);
  });
});
