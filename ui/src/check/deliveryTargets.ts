import type { AudioFormat } from "../types/records";
import type { AssessmentTextKey } from "./assessmentTexts";

// The delivery targets a check is judged against, and their groups in the target select.

/** "listed": one of the list; "minimum": at least the smallest listed; "native": any (the file's own is kept). */
export type DeliveryPolicy = "listed" | "minimum" | "native";

/** Only "accepted-lossy" changes behaviour (the Export Check's milder MP3 message). */
export type Mp3Policy = "reference-only" | "unsupported" | "accepted-lossy";

export type DeliveryTargetId =
  | "streaming"
  | "spotify"
  | "appleMusic"
  | "yandexMusic"
  | "youtube"
  | "soundCloud"
  | "shortVideo"
  | "club"
  | "cdMaster"
  | "archiveMaster"
  | "distributor";

export interface DeliveryTargetProfile {
  id: DeliveryTargetId;
  labelKey: AssessmentTextKey;
  guidanceKey: AssessmentTextKey;
  limitationsKey: AssessmentTextKey;
  /** In the order they are listed back to the user. */
  recommendedFormats: readonly AudioFormat[];
  sampleRates: readonly number[];
  sampleRatePolicy: DeliveryPolicy;
  bitDepths: readonly number[];
  bitDepthPolicy: DeliveryPolicy;
  mp3Policy: Mp3Policy;
  loudnessMinLufs: number;
  loudnessMaxLufs: number;
  truePeakMaxDbtp: number;
  minimumDynamicsReferenceLu: number;
}

export type DeliveryTargetGroupId = "streaming" | "special" | "master" | "delivery";

export interface DeliveryTargetGroup {
  id: DeliveryTargetGroupId;
  labelKey: AssessmentTextKey;
  profiles: readonly DeliveryTargetProfile[];
}

type Row = [
  DeliveryTargetId,
  AudioFormat[],
  number[],
  DeliveryPolicy,
  number[],
  DeliveryPolicy,
  Mp3Policy,
  number,
  number,
  number,
  number,
];

const HIGH_RATES = [44100, 48000, 88200, 96000, 176400, 192000];

// id, formats, rates, rate policy, depths, depth policy, MP3 policy, LUFS min, LUFS max, true-peak max, LRA min
const rows: Row[] = [
  ["streaming", ["wav", "aiff", "flac"], [44100, 48000], "listed", [24, 16], "listed", "reference-only", -16, -11, -1, 2],
  ["spotify", ["flac", "wav"], [44100], "minimum", [16], "minimum", "unsupported", -15, -11, -1, 2],
  ["appleMusic", ["wav", "aiff"], HIGH_RATES, "native", [24], "minimum", "unsupported", -16, -12, -1, 2],
  ["yandexMusic", ["wav", "aiff", "flac"], [44100, 48000], "listed", [24, 16], "listed", "reference-only", -16, -11, -1, 2],
  ["youtube", ["wav", "flac"], [48000], "listed", [24, 16], "listed", "reference-only", -15, -11, -1, 2],
  ["soundCloud", ["wav", "flac", "aiff"], [44100, 48000], "listed", [24, 16], "listed", "accepted-lossy", -14, -9, -0.8, 2],
  ["shortVideo", ["wav", "aiff"], [48000, 44100], "listed", [24, 16], "listed", "reference-only", -16, -9, -1, 2],
  ["club", ["wav", "aiff"], [44100, 48000], "listed", [24, 16], "listed", "reference-only", -10, -6, -0.3, 2],
  ["cdMaster", ["wav", "aiff"], [44100], "listed", [16], "listed", "unsupported", -14, -8, -0.3, 2],
  ["archiveMaster", ["wav", "aiff", "flac"], HIGH_RATES, "native", [24], "native", "unsupported", -24, -8, -1, 2],
  ["distributor", ["wav", "flac", "aiff"], [44100, 48000], "listed", [24, 16], "listed", "unsupported", -16, -9, -1, 2],
];

function profile(row: Row): DeliveryTargetProfile {
  const [id, formats, rates, ratePolicy, depths, depthPolicy, mp3Policy, min, max, ceiling, lraMin] = row;
  return Object.freeze({
    id,
    labelKey: `assessment.target.${id}` as AssessmentTextKey,
    guidanceKey: `assessment.targetGuidance.${id}` as AssessmentTextKey,
    limitationsKey: `assessment.targetLimitations.${id}` as AssessmentTextKey,
    recommendedFormats: Object.freeze([...formats]),
    sampleRates: Object.freeze([...rates]),
    sampleRatePolicy: ratePolicy,
    bitDepths: Object.freeze([...depths]),
    bitDepthPolicy: depthPolicy,
    mp3Policy,
    loudnessMinLufs: min,
    loudnessMaxLufs: max,
    truePeakMaxDbtp: ceiling,
    minimumDynamicsReferenceLu: lraMin,
  });
}

const byId = new Map<string, DeliveryTargetProfile>(rows.map((row) => [row[0], profile(row)]));

function group(id: DeliveryTargetGroupId, ids: DeliveryTargetId[]): DeliveryTargetGroup {
  return Object.freeze({
    id,
    labelKey: `assessment.targetGroup.${id}` as AssessmentTextKey,
    profiles: Object.freeze(ids.map((targetId) => byId.get(targetId)!)),
  });
}

export const DELIVERY_TARGET_GROUPS: readonly DeliveryTargetGroup[] = Object.freeze([
  group("streaming", ["streaming", "spotify", "appleMusic", "yandexMusic", "youtube", "soundCloud"]),
  group("special", ["shortVideo", "club"]),
  group("master", ["cdMaster", "archiveMaster"]),
  group("delivery", ["distributor"]),
]);

/** Every target in group order: the set of valid target ids. */
export const DELIVERY_TARGETS: readonly DeliveryTargetProfile[] = Object.freeze(
  DELIVERY_TARGET_GROUPS.flatMap((entry) => entry.profiles),
);

export const DEFAULT_TARGET_ID: DeliveryTargetId = "streaming";

export function is_delivery_target_id(id: string): id is DeliveryTargetId {
  return byId.has(id);
}

/** The profile with that id; an unknown id (an old or imported entry) reads as "streaming". */
export function get_delivery_target(targetId: string | null | undefined): DeliveryTargetProfile {
  return byId.get(targetId ?? "") ?? byId.get(DEFAULT_TARGET_ID)!;
}
