import catalog from "../catalog/delivery_targets.json";
import type { AudioFormat } from "../types/records";
import type { AssessmentTextKey } from "./assessmentTexts";

// The delivery targets a check is judged against, and their groups in the target select. The targets and
// their figures live in catalog/delivery_targets.json, which the backend also embeds: the ids it accepts in
// an imported history entry are the catalog's, so a target added there is valid on both sides at once.

/** "listed": one of the list; "minimum": at least the smallest listed; "native": any (the file's own is kept). */
export type DeliveryPolicy = "listed" | "minimum" | "native";

/** Only "accepted-lossy" changes behaviour (the Export Check's milder MP3 message). */
export type Mp3Policy = "reference-only" | "unsupported" | "accepted-lossy";

/** The id of a target of the catalog ("streaming", "spotify", ...). */
export type DeliveryTargetId = string;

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

/** A target as the catalog file holds it: the profile without its text keys. */
type CatalogTarget = Omit<DeliveryTargetProfile, "labelKey" | "guidanceKey" | "limitationsKey">;

interface CatalogGroup {
  id: DeliveryTargetGroupId;
  targets: CatalogTarget[];
}

// The JSON import widens the catalog's texts to string; the shape is checked by deliveryTargets.test.ts.
const catalogGroups = catalog.groups as CatalogGroup[];

function profile(target: CatalogTarget): DeliveryTargetProfile {
  return Object.freeze({
    id: target.id,
    labelKey: `assessment.target.${target.id}` as AssessmentTextKey,
    guidanceKey: `assessment.targetGuidance.${target.id}` as AssessmentTextKey,
    limitationsKey: `assessment.targetLimitations.${target.id}` as AssessmentTextKey,
    recommendedFormats: Object.freeze([...target.recommendedFormats]),
    sampleRates: Object.freeze([...target.sampleRates]),
    sampleRatePolicy: target.sampleRatePolicy,
    bitDepths: Object.freeze([...target.bitDepths]),
    bitDepthPolicy: target.bitDepthPolicy,
    mp3Policy: target.mp3Policy,
    loudnessMinLufs: target.loudnessMinLufs,
    loudnessMaxLufs: target.loudnessMaxLufs,
    truePeakMaxDbtp: target.truePeakMaxDbtp,
    minimumDynamicsReferenceLu: target.minimumDynamicsReferenceLu,
  });
}

function group(entry: CatalogGroup): DeliveryTargetGroup {
  return Object.freeze({
    id: entry.id,
    labelKey: `assessment.targetGroup.${entry.id}` as AssessmentTextKey,
    profiles: Object.freeze(entry.targets.map(profile)),
  });
}

export const DELIVERY_TARGET_GROUPS: readonly DeliveryTargetGroup[] = Object.freeze(catalogGroups.map(group));

/** Every target in group order: the set of valid target ids. */
export const DELIVERY_TARGETS: readonly DeliveryTargetProfile[] = Object.freeze(
  DELIVERY_TARGET_GROUPS.flatMap((entry) => entry.profiles),
);

const byId = new Map<string, DeliveryTargetProfile>(DELIVERY_TARGETS.map((target) => [target.id, target]));

export const DEFAULT_TARGET_ID: DeliveryTargetId = "streaming";

export function is_delivery_target_id(id: string): id is DeliveryTargetId {
  return byId.has(id);
}

/** The profile with that id; an unknown id (an old or imported entry) reads as "streaming". */
export function get_delivery_target(targetId: string | null | undefined): DeliveryTargetProfile {
  return byId.get(targetId ?? "") ?? byId.get(DEFAULT_TARGET_ID)!;
}
