import type { AppLanguage, IssueMarkerKind } from "../types/records";
import { british_locale_for_language, locale_for_language } from "./translate";

// Formatting rules for numbers, levels, times, sizes and dates. Measurements use fixed decimals with
// a point in both languages; only the rules that say "locale-formatted" follow the language.

/** The placeholder of a missing value in Track Check, history, tools, Compare and project reports. */
export const MISSING_VALUE = "--";
/** The placeholder of a missing value in Stem Set Check and release readiness. */
export const MISSING_VALUE_DASH = "—";

export type MaybeNumber = number | null | undefined;

export function is_present(value: MaybeNumber): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/**
 * The shortest decimal form of a finite non-negative number, as digits and the position of the
 * decimal point within them ("12.5" gives digits "125" and point 2; "1e-7" gives "1" and -6).
 * Rounding works on this form, so a value written as 8.35 rounds as the decimal 8.35 and not as the
 * binary fraction just below it.
 */
function decimal_digits(magnitude: number): { digits: string; point: number } {
  const text = String(magnitude);
  const [mantissa, exponentText] = text.split("e");
  const exponent = exponentText === undefined ? 0 : Number(exponentText);
  const dot = mantissa.indexOf(".");
  const digits = dot < 0 ? mantissa : mantissa.slice(0, dot) + mantissa.slice(dot + 1);
  const point = (dot < 0 ? mantissa.length : dot) + exponent;
  return { digits, point };
}

/** round(magnitude × 10^decimals) with an exact decimal tie going up, as an integer digit string. */
function scaled_round(magnitude: number, decimals: number): string {
  const { digits, point } = decimal_digits(magnitude);
  const cut = point + decimals;
  if (cut < 0) {
    return "0";
  }
  const kept = digits.slice(0, cut).padEnd(cut, "0");
  const next = digits.charAt(cut) || "0";
  let whole = BigInt(kept === "" ? "0" : kept);
  if (next >= "5") {
    whole += 1n;
  }
  return whole.toString();
}

/**
 * Fixed-decimal text: exactly `decimals` decimals, a point, no grouping, an exact tie rounded away
 * from zero (1.25 → 1.3, -1.25 → -1.3), a hyphen-minus for negative values. A value whose rounded
 * digits are all zero carries no sign ("0.0", never "-0.0").
 */
export function fixed_decimal(value: number, decimals: number): string {
  const places = Math.max(0, Math.trunc(decimals));
  const scaled = scaled_round(Math.abs(value), places);
  const padded = scaled.padStart(places + 1, "0");
  const body =
    places === 0 ? padded : `${padded.slice(0, padded.length - places)}.${padded.slice(-places)}`;
  const isZero = /^0*$/.test(scaled);
  return value < 0 && !isZero ? `-${body}` : body;
}

/** Rounding to a whole number with halves upward (2.5 → 3, -2.5 → -2); never gives -0. */
export function round_whole(value: number): number {
  const rounded = Math.floor(value + 0.5);
  return rounded === 0 ? 0 : rounded;
}

/** A measurement: the fixed-decimal value followed by its unit (" LUFS", " dBTP", …, or ""). */
export function format_measurement(
  value: MaybeNumber,
  decimals: number,
  unit = "",
  placeholder: string = MISSING_VALUE,
): string {
  return is_present(value) ? `${fixed_decimal(value, decimals)}${unit}` : placeholder;
}

/** A bit depth as "24-bit". */
export function format_bit_depth(bits: MaybeNumber, placeholder: string = MISSING_VALUE): string {
  return is_present(bits) ? `${round_whole(bits)}-bit` : placeholder;
}

/** A score out of ten with one decimal ("8.5/10"), as the project reports write it. */
export function format_score_out_of_ten(score: MaybeNumber): string {
  return is_present(score) ? `${fixed_decimal(score, 1)}/10` : MISSING_VALUE;
}

/** A tempo: a whole value without decimals, else one decimal. */
export function format_bpm(bpm: MaybeNumber): string {
  if (!is_present(bpm)) {
    return MISSING_VALUE;
  }
  return Number.isInteger(bpm) ? String(bpm) : fixed_decimal(bpm, 1);
}

/** A timing drift in milliseconds: "< 1 ms" below one millisecond, else the rounded value. */
export function format_drift_ms(driftMs: MaybeNumber): string {
  if (!is_present(driftMs)) {
    return MISSING_VALUE;
  }
  return Math.abs(driftMs) < 1 ? "< 1 ms" : `${round_whole(driftMs)} ms`;
}

export type MarkerValueKind = IssueMarkerKind;

/** The measured value or threshold of a problem-map marker in the unit of its kind. */
export function format_marker_value(kind: MarkerValueKind, value: MaybeNumber): string {
  if (!is_present(value)) {
    return MISSING_VALUE;
  }
  switch (kind) {
    case "sampleClipping":
    case "abruptStart":
    case "abruptEnd":
      return `${fixed_decimal(value, 2)} dBFS`;
    case "phaseRisk":
      return fixed_decimal(value, 2);
    case "dcOffset":
      return `${fixed_decimal(value * 100, 1)}%`;
    case "channelImbalance":
      return `${fixed_decimal(value, 1)} dB`;
    case "leadingSilence":
    case "trailingSilence":
      return `${fixed_decimal(value, 2)} s`;
  }
}

/** A signed fixed-decimal value: "+" above zero, no sign for zero, hyphen-minus below. */
export function format_signed(value: number, decimals: number): string {
  const text = fixed_decimal(value, decimals);
  return value > 0 && /[1-9]/.test(text) ? `+${text}` : text;
}

/** A difference between two analyses or versions, with the metric's decimals. */
export function format_signed_delta(value: MaybeNumber, decimals: number): string {
  return is_present(value) ? format_signed(value, decimals) : MISSING_VALUE;
}

/** The spectrum level-match correction: magnitudes below 0.05 count as zero. */
export function format_level_correction(db: number): string {
  const value = Number.isFinite(db) && Math.abs(db) >= 0.05 ? db : 0;
  return `${format_signed(value, 1)} dB`;
}

/** The Compare player's loudness-match gain; a non-finite gain reads as none. */
export function format_match_gain(db: number): string {
  return `${format_signed(Number.isFinite(db) ? db : 0, 1)} dB`;
}

/** A stem's time offset: seconds as whole milliseconds with "+" before positive values. */
export function format_stem_offset_ms(seconds: MaybeNumber): string {
  if (!is_present(seconds)) {
    return MISSING_VALUE_DASH;
  }
  const ms = round_whole(seconds * 1000);
  return `${ms > 0 ? "+" : ""}${ms} ms`;
}

/** A stem's sample-count difference: "+" or "−" (U+2212) and the locale-formatted magnitude. */
export function format_sample_count_difference(difference: MaybeNumber, language: AppLanguage | string): string {
  if (!is_present(difference)) {
    return MISSING_VALUE_DASH;
  }
  const magnitude = format_localized_number(Math.abs(difference), language, 0);
  if (difference > 0) {
    return `+${magnitude}`;
  }
  return difference < 0 ? `\u2212${magnitude}` : magnitude;
}

const numberFormats = new Map<string, Intl.NumberFormat>();

/** A number in `locale` with at most `digits` fraction digits; halves go away from zero (the default rounding). */
export function format_number_in_locale(value: number, locale: string, digits?: number): string {
  const cacheKey = `${locale}|${digits ?? "default"}`;
  let format = numberFormats.get(cacheKey);
  if (!format) {
    format = new Intl.NumberFormat(
      locale,
      digits === undefined
        ? { signDisplay: "negative" }
        : { maximumFractionDigits: digits, signDisplay: "negative" },
    );
    numberFormats.set(cacheKey, format);
  }
  // "negative" drops the sign of a value that rounds to zero, as the fixed-decimal text does.
  return format.format(value);
}

/** A locale-formatted number in the locale of the interface language (ru-RU or en-US). */
export function format_localized_number(value: number, language: AppLanguage | string, digits: number): string {
  return format_number_in_locale(value, locale_for_language(language), digits);
}

/** The same in ru-RU or en-GB, used by the musical motion profile and production style cues. */
export function format_british_number(value: number, language: AppLanguage | string, digits: number): string {
  return format_number_in_locale(value, british_locale_for_language(language), digits);
}

/** The Ear Lab's amounts: the language code itself as the locale, the locale's default digits. */
export function format_ear_number(value: number, language: AppLanguage | string, digits?: number): string {
  return format_number_in_locale(value, language === "ru" ? "ru" : "en", digits);
}

/** A number grouped by the web view's own default locale, not by the interface language. */
export function format_default_locale_number(value: MaybeNumber): string {
  if (!is_present(value)) return MISSING_VALUE;
  defaultLocaleNumber ??= new Intl.NumberFormat();
  return defaultLocaleNumber.format(value);
}

// Made once: the web view's default locale stays what it is while the page lives.
let defaultLocaleNumber: Intl.NumberFormat | null = null;

const pad2 = (value: number) => String(value).padStart(2, "0");

/** Problem-map time: whole seconds by rounding, h:mm:ss from one hour on, else m:ss. */
export function format_problem_map_clock(seconds: number): string {
  const whole = Number.isFinite(seconds) ? Math.max(0, round_whole(seconds)) : 0;
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = whole % 60;
  return hours > 0 ? `${hours}:${pad2(minutes)}:${pad2(rest)}` : `${minutes}:${pad2(rest)}`;
}

/** Compare player position and duration: truncated seconds, m:ss with the minutes unbounded. */
export function format_player_clock(seconds: number): string {
  if (!Number.isFinite(seconds) || seconds <= 0) {
    return "0:00";
  }
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${pad2(whole % 60)}`;
}

/** Export Checker duration: truncated seconds, m:ss. */
export function format_export_duration(seconds: number): string {
  const whole = Number.isFinite(seconds) ? Math.max(0, Math.floor(seconds)) : 0;
  return `${Math.floor(whole / 60)}:${pad2(whole % 60)}`;
}

/** Stem durations as m:ss.sss (65.5 → 1:05.500); rounding to milliseconds first keeps 59.9996 from showing 0:60.000. */
export function format_stem_duration(seconds: MaybeNumber): string {
  if (!is_present(seconds)) {
    return MISSING_VALUE_DASH;
  }
  const ms = Math.max(0, round_whole(seconds * 1000));
  const minutes = Math.floor(ms / 60000);
  const rest = fixed_decimal((ms % 60000) / 1000, 3).padStart(6, "0");
  return `${minutes}:${rest}`;
}

/** Plain seconds with two decimals ("3.50 s"). */
export function format_seconds(seconds: MaybeNumber, placeholder: string = MISSING_VALUE): string {
  return format_measurement(seconds, 2, " s", placeholder);
}

const KIB = 1024;
const MIB = 1024 * 1024;

/** Track Check metadata: bytes, then KB or MB with one decimal. */
export function format_file_size(bytes: MaybeNumber): string {
  if (!is_present(bytes)) {
    return MISSING_VALUE;
  }
  if (bytes < KIB) {
    return `${round_whole(bytes)} B`;
  }
  if (bytes < MIB) {
    return `${fixed_decimal(bytes / KIB, 1)} KB`;
  }
  return `${fixed_decimal(bytes / MIB, 1)} MB`;
}

/** Export Checker and Batch Check rows: whole KB (at least 1) below one MB, else MB with one decimal. */
export function format_batch_file_size(bytes: MaybeNumber): string {
  if (!is_present(bytes)) {
    return MISSING_VALUE;
  }
  if (bytes < MIB) {
    return `${Math.max(1, round_whole(bytes / KIB))} KB`;
  }
  return `${fixed_decimal(bytes / MIB, 1)} MB`;
}

/** The HTML analysis report: locale-formatted, stepping through KB, MB and GB. */
export function format_report_file_size(bytes: MaybeNumber, language: AppLanguage | string, placeholder: string): string {
  if (!is_present(bytes)) {
    return placeholder;
  }
  if (bytes < KIB) {
    return `${format_localized_number(round_whole(bytes), language, 0)} B`;
  }
  const units = ["KB", "MB", "GB"];
  let value = bytes / KIB;
  let unit = 0;
  while (value >= KIB && unit < units.length - 1) {
    value /= KIB;
    unit += 1;
  }
  return `${format_localized_number(value, language, 2)} ${units[unit]}`;
}

// A date format is costly to make and lists show a date per row, so each locale's is made once.
const dateTimeFormats = new Map<string, Intl.DateTimeFormat>();

/** History and projects: the locale's medium date with its short time, in the local time zone. */
export function format_date_time(timeMs: MaybeNumber, language: AppLanguage | string): string {
  if (!is_present(timeMs)) {
    return MISSING_VALUE;
  }
  const locale = locale_for_language(language);
  let format = dateTimeFormats.get(locale);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, { dateStyle: "medium", timeStyle: "short" });
    dateTimeFormats.set(locale, format);
  }
  return format.format(timeMs);
}

/** Reports: the locale's default numeric date and time. */
export function format_report_date_time(timeMs: MaybeNumber, language: AppLanguage | string, placeholder: string): string {
  if (!is_present(timeMs)) {
    return placeholder;
  }
  return new Date(timeMs).toLocaleString(locale_for_language(language));
}

/** A "YYYY-MM-DD" review date as a two-digit day and month and a four-digit year (ru-RU or en-GB), in UTC. */
export function format_review_date(isoDate: string, language: AppLanguage | string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(isoDate.trim());
  if (!match) {
    return isoDate;
  }
  const time = Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  return new Intl.DateTimeFormat(british_locale_for_language(language), {
    day: "2-digit",
    month: "2-digit",
    year: "numeric",
    timeZone: "UTC",
  }).format(time);
}

/** A fraction as a whole percentage, clamped to 0..100 ("42%"). */
export function percent_value(fraction: number): number {
  const clamped = Number.isFinite(fraction) ? Math.min(1, Math.max(0, fraction)) : 0;
  return round_whole(clamped * 100);
}

/** Export Checker sample rates: whole kHz for multiples of 1000, else one decimal. */
export function format_kilohertz(hz: MaybeNumber): string {
  if (!is_present(hz)) {
    return MISSING_VALUE;
  }
  return hz % 1000 === 0 ? `${hz / 1000} kHz` : `${fixed_decimal(hz / 1000, 1)} kHz`;
}

/** Stem table sample rates: locale-formatted kHz with at most one fraction digit. */
export function format_stem_kilohertz(hz: MaybeNumber, language: AppLanguage | string): string {
  return is_present(hz) ? `${format_localized_number(hz / 1000, language, 1)} kHz` : MISSING_VALUE_DASH;
}

/** Ear Lab frequencies: kHz from 1000 Hz, else whole Hz; the units are translated in Russian. */
export function format_ear_frequency(hz: number, language: AppLanguage | string): string {
  const russian = language === "ru";
  if (hz >= 1000) {
    return `${format_ear_number(hz / 1000, language)}${russian ? " кГц" : " kHz"}`;
  }
  return `${round_whole(hz)}${russian ? " Гц" : " Hz"}`;
}

/** Spectrum chart ticks: whole numbers below 1000, thousands with "k" from 1000 on. */
export function format_frequency_tick(hz: number): string {
  return hz >= 1000 ? `${hz / 1000}k` : String(round_whole(hz));
}
