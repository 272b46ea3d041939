import { describe, expect, it } from "vitest";
import {
  fixed_decimal,
  format_batch_file_size,
  format_bit_depth,
  format_bpm,
  format_british_number,
  format_date_time,
  format_default_locale_number,
  format_drift_ms,
  format_ear_frequency,
  format_ear_number,
  format_export_duration,
  format_file_size,
  format_frequency_tick,
  format_kilohertz,
  format_level_correction,
  format_localized_number,
  format_marker_value,
  format_match_gain,
  format_measurement,
  format_player_clock,
  format_problem_map_clock,
  format_report_date_time,
  format_report_file_size,
  format_review_date,
  format_sample_count_difference,
  format_score_out_of_ten,
  format_seconds,
  format_signed,
  format_signed_delta,
  format_stem_duration,
  format_stem_kilohertz,
  format_stem_offset_ms,
  percent_value,
  round_whole,
} from "./format";

const NBSP = "\u00a0";

describe("fixed-decimal text", () => {
  it.each([
    [1.25, 1, "1.3"],
    [-1.25, 1, "-1.3"],
    [1.24, 1, "1.2"],
    [-14.236, 2, "-14.24"],
    [8.35, 1, "8.4"], // rounds the decimal 8.35, not the binary fraction below it
    [-8.35, 1, "-8.4"],
    [1.005, 2, "1.01"],
    [0.05, 1, "0.1"],
    [2.5, 0, "3"],
    [-2.5, 0, "-3"],
    [0, 1, "0.0"],
    [-0, 2, "0.00"],
    [-0.04, 1, "0.0"], // all-zero digits carry no sign
    [-0.004, 2, "0.00"],
    [-0.05, 1, "-0.1"],
    [123456.789, 2, "123456.79"],
    [1e-7, 3, "0.000"],
    [0.999, 2, "1.00"],
    [9.995, 2, "10.00"],
    [-120, 2, "-120.00"],
    [1e21, 1, "1000000000000000000000.0"],
  ])("%s with %s decimals gives %s", (value, decimals, expected) => {
    expect(fixed_decimal(value, decimals)).toBe(expected);
  });

  it.each([
    [2.5, 3],
    [-2.5, -2],
    [2.4, 2],
    [-0.4, 0],
    [-2.6, -3],
  ])("round_whole(%s) = %s (halves upward)", (value, expected) => {
    expect(Object.is(round_whole(value), expected)).toBe(true);
  });
});

describe("measurements", () => {
  it.each([
    [-14.236, 2, " LUFS", "-14.24 LUFS"],
    [-1.005, 2, " dBTP", "-1.01 dBTP"],
    [0.87, 2, "", "0.87"],
    [null, 2, " LUFS", "--"],
    [undefined, 1, " LU", "--"],
    [Number.NaN, 2, " dBFS", "--"],
    [Number.POSITIVE_INFINITY, 1, " LUFS", "--"],
  ])("format_measurement(%s, %s, %j) = %j", (value, decimals, unit, expected) => {
    expect(format_measurement(value, decimals, unit)).toBe(expected);
  });

  it("takes the screen's placeholder", () => {
    expect(format_measurement(null, 2, " LUFS", "Not available")).toBe("Not available");
  });

  it("writes the small measurement forms", () => {
    expect(format_bit_depth(24)).toBe("24-bit");
    expect(format_bit_depth(null)).toBe("--");
    expect(format_seconds(3.5)).toBe("3.50 s");
    expect(format_score_out_of_ten(8.25)).toBe("8.3/10");
  });

  it.each([
    [120, "120"],
    [128.04, "128.0"],
    [127.95, "128.0"],
    [null, "--"],
  ])("format_bpm(%s) = %s", (value, expected) => {
    expect(format_bpm(value)).toBe(expected);
  });

  it.each([
    [0.4, "< 1 ms"],
    [0, "< 1 ms"],
    [1, "1 ms"],
    [12.5, "13 ms"],
  ])("format_drift_ms(%s) = %s", (value, expected) => {
    expect(format_drift_ms(value)).toBe(expected);
  });

  it.each([
    ["sampleClipping", -0.004, "0.00 dBFS"],
    ["abruptEnd", -21.94, "-21.94 dBFS"],
    ["phaseRisk", -0.345, "-0.35"],
    ["dcOffset", 0.0125, "1.3%"],
    ["channelImbalance", 9.25, "9.3 dB"],
    ["leadingSilence", 0.5, "0.50 s"],
    ["trailingSilence", null, "--"],
  ] as const)("format_marker_value(%s, %s) = %s", (kind, value, expected) => {
    expect(format_marker_value(kind, value)).toBe(expected);
  });
});

describe("signed values", () => {
  it.each([
    [0, 1, "0.0"],
    [-0, 1, "0.0"],
    [0.04, 1, "0.0"],
    [-0.04, 1, "0.0"],
    [0.05, 1, "+0.1"],
    [1.25, 1, "+1.3"],
    [-1.25, 1, "-1.3"],
    [2, 2, "+2.00"],
  ])("format_signed(%s, %s) = %s", (value, decimals, expected) => {
    expect(format_signed(value, decimals)).toBe(expected);
  });

  it("writes deltas with a placeholder for a missing value", () => {
    expect(format_signed_delta(0.35, 1)).toBe("+0.4");
    expect(format_signed_delta(null, 1)).toBe("--");
  });

  it.each([
    [0.04, "0.0 dB"],
    [-0.049, "0.0 dB"],
    [0.05, "+0.1 dB"],
    [-0.05, "-0.1 dB"],
    [1.24, "+1.2 dB"],
    [Number.NaN, "0.0 dB"],
  ])("format_level_correction(%s) = %s", (value, expected) => {
    expect(format_level_correction(value)).toBe(expected);
  });

  it.each([
    [Number.NaN, "0.0 dB"],
    [Number.NEGATIVE_INFINITY, "0.0 dB"],
    [-3.25, "-3.3 dB"],
    [0.96, "+1.0 dB"],
  ])("format_match_gain(%s) = %s", (value, expected) => {
    expect(format_match_gain(value)).toBe(expected);
  });

  it.each([
    [0.012, "+12 ms"],
    [-0.003, "-3 ms"],
    [0, "0 ms"],
    [-0.0004, "0 ms"],
    [0.0125, "+13 ms"],
    [null, "—"],
  ])("format_stem_offset_ms(%s) = %s", (value, expected) => {
    expect(format_stem_offset_ms(value)).toBe(expected);
  });

  it.each([
    [1234, "en", "+1,234"],
    [-1234, "en", "\u22121,234"],
    [-1234, "ru", `\u22121${NBSP}234`],
    [0, "ru", "0"],
    [null, "en", "—"],
  ] as const)("format_sample_count_difference(%s, %s) = %s", (value, language, expected) => {
    expect(format_sample_count_difference(value, language)).toBe(expected);
  });
});

describe("locale-formatted numbers", () => {
  it.each([
    [1234.56, "en", 1, "1,234.6"],
    [1234.56, "ru", 1, `1${NBSP}234,6`],
    [1.25, "en", 1, "1.3"],
    [-1.25, "ru", 1, "-1,3"],
    [2.5, "en", 0, "3"],
    [1.5, "en", 2, "1.5"], // no trailing zeros
    [-0.04, "en", 1, "0"],
    [440, "fr", 2, "440"], // any other language reads as English
  ] as const)("%s in %s with %s digits gives %s", (value, language, digits, expected) => {
    expect(format_localized_number(value, language, digits)).toBe(expected);
  });

  it("groups sample rates and frame counts by the web view's own locale", () => {
    expect(format_default_locale_number(2646000)).toBe(new Intl.NumberFormat().format(2646000));
    expect(format_default_locale_number(null)).toBe("--");
    expect(format_default_locale_number(Number.NaN)).toBe("--");
  });

  it("writes the British and Ear Lab locales", () => {
    expect(format_british_number(1234.56, "en", 1)).toBe("1,234.6");
    expect(format_british_number(1234.56, "ru", 1)).toBe(`1${NBSP}234,6`);
    expect(format_ear_number(1.23456, "en")).toBe("1.235");
    expect(format_ear_number(1.23456, "ru")).toBe("1,235");
    expect(format_ear_number(2.456, "ru", 2)).toBe("2,46");
  });
});

describe("clocks", () => {
  it.each([
    [65, "1:05"],
    [3725, "1:02:05"],
    [3599.6, "1:00:00"],
    [59.5, "1:00"],
    [-3, "0:00"],
    [Number.NaN, "0:00"],
    [Number.POSITIVE_INFINITY, "0:00"],
  ])("problem map %s gives %s", (value, expected) => {
    expect(format_problem_map_clock(value)).toBe(expected);
  });

  it.each([
    [3725, "62:05"],
    [59.99, "0:59"],
    [0, "0:00"],
    [-1, "0:00"],
    [Number.NaN, "0:00"],
  ])("Compare player %s gives %s", (value, expected) => {
    expect(format_player_clock(value)).toBe(expected);
  });

  it.each([
    [125.9, "2:05"],
    [0.4, "0:00"],
  ])("Export Checker %s gives %s", (value, expected) => {
    expect(format_export_duration(value)).toBe(expected);
  });

  it.each([
    [65.5, "1:05.500"],
    [5.25, "0:05.250"],
    [59.9996, "1:00.000"],
    [null, "—"],
  ])("stem duration %s gives %s", (value, expected) => {
    expect(format_stem_duration(value)).toBe(expected);
  });
});

describe("file sizes", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [1048575, "1024.0 KB"],
    [1048576, "1.0 MB"],
    [52428800, "50.0 MB"],
    [null, "--"],
  ])("metadata panel %s gives %s", (value, expected) => {
    expect(format_file_size(value)).toBe(expected);
  });

  it.each([
    [100, "1 KB"],
    [0, "1 KB"],
    [1536, "2 KB"],
    [1048575, "1024 KB"],
    [1572864, "1.5 MB"],
  ])("batch rows %s gives %s", (value, expected) => {
    expect(format_batch_file_size(value)).toBe(expected);
  });

  it.each([
    [1023, "en", "1,023 B"],
    [1536, "en", "1.5 KB"],
    [1536, "ru", "1,5 KB"],
    [5 * 1048576 + 123456, "en", "5.12 MB"],
    [3 * 1024 ** 3, "ru", "3 GB"],
    [2048 * 1024 ** 3, "en", "2,048 GB"], // GB is the largest unit
  ] as const)("report %s in %s gives %s", (value, language, expected) => {
    expect(format_report_file_size(value, language, "Not available")).toBe(expected);
  });

  it("report placeholder", () => {
    expect(format_report_file_size(null, "ru", "Нет данных")).toBe("Нет данных");
  });
});

describe("dates", () => {
  const time = Date.UTC(2026, 2, 7, 14, 5);

  it("uses the medium date and short time of the language's locale", () => {
    const en = format_date_time(time, "en");
    const ru = format_date_time(time, "ru");
    expect(en).toBe(new Intl.DateTimeFormat("en-US", { dateStyle: "medium", timeStyle: "short" }).format(time));
    expect(ru).toBe(new Intl.DateTimeFormat("ru-RU", { dateStyle: "medium", timeStyle: "short" }).format(time));
    expect(en).toMatch(/Mar 7, 2026/);
    expect(ru).toMatch(/7 мар\. 2026/);
    expect(format_date_time(null, "en")).toBe("--");
  });

  it("writes the report form and review dates", () => {
    expect(format_report_date_time(time, "ru", "Нет данных")).toBe(new Date(time).toLocaleString("ru-RU"));
    expect(format_report_date_time(undefined, "en", "Not available")).toBe("Not available");
    expect(format_review_date("2026-03-07", "ru")).toBe("07.03.2026");
    expect(format_review_date("2026-03-07", "en")).toBe("07/03/2026");
  });
});

describe("percent and frequencies", () => {
  it.each([
    [0.004, 0],
    [0.005, 1],
    [0.996, 100],
    [1.7, 100],
    [-0.2, 0],
    [0.425, 43],
    [Number.NaN, 0],
  ])("percent_value(%s) = %s", (value, expected) => {
    expect(percent_value(value)).toBe(expected);
  });

  it.each([
    [44100, "44.1 kHz"],
    [48000, "48 kHz"],
    [96000, "96 kHz"],
    [22050, "22.1 kHz"],
    [null, "--"],
  ])("Export Checker %s gives %s", (value, expected) => {
    expect(format_kilohertz(value)).toBe(expected);
  });

  it("writes stem, Ear Lab and chart frequencies", () => {
    expect(format_stem_kilohertz(44100, "en")).toBe("44.1 kHz");
    expect(format_stem_kilohertz(44100, "ru")).toBe("44,1 kHz");
    expect(format_stem_kilohertz(48000, "ru")).toBe("48 kHz");
    expect(format_stem_kilohertz(null, "ru")).toBe("—");
    expect(format_ear_frequency(2500, "ru")).toBe("2,5 кГц");
    expect(format_ear_frequency(2500, "en")).toBe("2.5 kHz");
    expect(format_ear_frequency(250, "ru")).toBe("250 Гц");
    expect(format_ear_frequency(999.6, "en")).toBe("1000 Hz");
    expect([20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000].map(format_frequency_tick)).toEqual([
      "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k",
    ]);
  });
});
