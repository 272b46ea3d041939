import {
  format_batch_file_size,
  format_bit_depth,
  format_export_duration,
  format_kilohertz,
} from "../i18n/format";
import type { TextKey } from "../i18n/translate";
import type {
  AudioFileInfo,
  ExportFindingCategory,
  ExportFindingSeverity,
  HistoryExportCheck,
  HistoryExportFinding,
} from "../types/records";
import type { DeliveryPolicy, DeliveryTargetProfile } from "./deliveryTargets";
import { is_lossy_format } from "../types/records";

// The container facts of a file against the target's delivery policy: eight findings, one per
// property. Separate from the technical score; a missing fact becomes a warning, or "info" where
// the fact does not apply.

export interface ExportFinding extends HistoryExportFinding {
  category: ExportFindingCategory;
  severity: ExportFindingSeverity;
  messageKey: TextKey;
}

export interface ExportCheckResult extends HistoryExportCheck {
  status: "pass" | "attention";
  findings: ExportFinding[];
}

type ExportFacts = Pick<
  AudioFileInfo,
  "format" | "formatLabel" | "codec" | "sampleRate" | "bitDepth" | "channels" | "durationSeconds" | "fileSizeBytes"
>;
type ExportPolicy = Pick<
  DeliveryTargetProfile,
  "recommendedFormats" | "sampleRates" | "sampleRatePolicy" | "bitDepths" | "bitDepthPolicy" | "mp3Policy"
>;

function finding(
  category: ExportFindingCategory,
  id: string,
  severity: ExportFindingSeverity,
  messageKey: TextKey,
  replacements: Record<string, string> = {},
): ExportFinding {
  return { id, category, severity, messageKey, replacements };
}

const known = (value: number | null | undefined): value is number =>
  typeof value === "number" && Number.isFinite(value);

function format_finding(info: ExportFacts, target: ExportPolicy): ExportFinding {
  const format = info.formatLabel;
  if (is_lossy_format(info.format)) {
    const key = target.mp3Policy === "accepted-lossy" ? "exportChecker.finding.mp3Accepted" : "exportChecker.finding.mp3NotFinal";
    return finding("format", "format-mp3", "warning", key, { format });
  }
  if ((target.recommendedFormats as readonly string[]).includes(info.format)) {
    return finding("format", "format-recommended", "pass", "exportChecker.finding.formatRecommended", { format });
  }
  const expected = target.recommendedFormats.map((entry) => entry.toUpperCase()).join(" / ");
  return finding("format", "format-different", "warning", "exportChecker.finding.formatDifferent", { format, expected });
}

function codec_finding(info: ExportFacts): ExportFinding {
  return (info.codec ?? "").trim() !== ""
    ? finding("codec", "codec-read", "pass", "exportChecker.finding.codecRead", { codec: info.codec })
    : finding("codec", "codec-missing", "warning", "exportChecker.finding.codecMissing");
}

interface LevelCheck {
  category: "sampleRate" | "bitDepth";
  prefix: "sample-rate" | "bit-depth";
  keyStem: "sampleRate" | "bitDepth";
  value: number;
  list: readonly number[];
  policy: DeliveryPolicy;
  show: (value: number) => string;
}

// The rate and depth checks share one shape: native → info; minimum → against the smallest listed;
// listed → membership.
function level_finding({ category, prefix, keyStem, value, list, policy, show }: LevelCheck): ExportFinding {
  const current = show(value);
  const key = (suffix: string) => `exportChecker.finding.${keyStem}${suffix}` as TextKey;
  if (policy === "native") {
    return finding(category, `${prefix}-native`, "info", key("Native"), { current });
  }
  if (policy === "minimum") {
    const smallest = Math.min(...list);
    const minimum = show(smallest);
    return value >= smallest
      ? finding(category, `${prefix}-minimum-pass`, "pass", key("MinimumPass"), { current, minimum })
      : finding(category, `${prefix}-minimum-warning`, "warning", key("MinimumWarning"), { current, minimum });
  }
  if (list.includes(value)) {
    return finding(category, `${prefix}-recommended`, "pass", key("Recommended"), { current });
  }
  const expected = list.map(show).join(" / ");
  return finding(category, `${prefix}-different`, "warning", key("Different"), { current, expected });
}

function sample_rate_finding(info: ExportFacts, target: ExportPolicy): ExportFinding {
  if (!known(info.sampleRate)) {
    return finding("sampleRate", "sample-rate-missing", "warning", "exportChecker.finding.sampleRateMissing");
  }
  return level_finding({
    category: "sampleRate",
    prefix: "sample-rate",
    keyStem: "sampleRate",
    value: info.sampleRate,
    list: target.sampleRates,
    policy: target.sampleRatePolicy,
    show: (rate) => format_kilohertz(rate),
  });
}

function bit_depth_finding(info: ExportFacts, target: ExportPolicy): ExportFinding {
  if (is_lossy_format(info.format)) {
    return finding("bitDepth", "bit-depth-not-applicable", "info", "exportChecker.finding.bitDepthNotApplicable");
  }
  if (!known(info.bitDepth)) {
    return finding("bitDepth", "bit-depth-missing", "warning", "exportChecker.finding.bitDepthMissing");
  }
  return level_finding({
    category: "bitDepth",
    prefix: "bit-depth",
    keyStem: "bitDepth",
    value: info.bitDepth,
    list: target.bitDepths,
    policy: target.bitDepthPolicy,
    show: (depth) => format_bit_depth(depth),
  });
}

function channels_finding(info: ExportFacts): ExportFinding {
  if (!known(info.channels)) {
    return finding("channels", "channels-missing", "warning", "exportChecker.finding.channelsMissing");
  }
  if (info.channels === 1) {
    return finding("channels", "channels-mono", "warning", "exportChecker.finding.channelsMono");
  }
  if (info.channels === 2) {
    return finding("channels", "channels-stereo", "pass", "exportChecker.finding.channelsStereo");
  }
  return finding("channels", "channels-multichannel", "warning", "exportChecker.finding.channelsMultichannel", {
    channels: String(info.channels),
  });
}

function duration_finding(info: ExportFacts): ExportFinding {
  return known(info.durationSeconds) && info.durationSeconds > 0
    ? finding("duration", "duration-read", "pass", "exportChecker.finding.durationRead", {
        duration: format_export_duration(info.durationSeconds),
      })
    : finding("duration", "duration-missing", "warning", "exportChecker.finding.durationMissing");
}

function file_size_finding(info: ExportFacts): ExportFinding {
  return known(info.fileSizeBytes) && info.fileSizeBytes > 0
    ? finding("fileSize", "file-size-read", "pass", "exportChecker.finding.fileSizeRead", {
        size: format_batch_file_size(info.fileSizeBytes),
      })
    : finding("fileSize", "file-size-empty", "warning", "exportChecker.finding.fileSizeEmpty");
}

function metadata_finding(info: ExportFacts): ExportFinding {
  const readable =
    (info.codec ?? "").trim() !== "" &&
    known(info.sampleRate) &&
    known(info.channels) &&
    known(info.durationSeconds) &&
    (known(info.bitDepth) || is_lossy_format(info.format));
  return readable
    ? finding("metadata", "metadata-readable", "pass", "exportChecker.finding.metadataReadable")
    : finding("metadata", "metadata-incomplete", "warning", "exportChecker.finding.metadataIncomplete");
}

/** The export check of a file's facts against a target; pure and synchronous. */
export function check_export(info: ExportFacts, target: ExportPolicy): ExportCheckResult {
  const findings = [
    format_finding(info, target),
    codec_finding(info),
    sample_rate_finding(info, target),
    bit_depth_finding(info, target),
    channels_finding(info),
    duration_finding(info),
    file_size_finding(info),
    metadata_finding(info),
  ];
  const passedCount = findings.filter((entry) => entry.severity === "pass").length;
  const warningCount = findings.filter((entry) => entry.severity === "warning").length;
  return { status: warningCount > 0 ? "attention" : "pass", passedCount, warningCount, findings };
}
