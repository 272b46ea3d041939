import { describe, expect, it } from "vitest";
import catalog from "../catalog/delivery_targets.json";
import { DELIVERY_TARGET_GROUPS, DELIVERY_TARGETS, get_delivery_target, is_delivery_target_id } from "./deliveryTargets";

// The catalog file is read as plain JSON, so nothing but this test holds its texts to the values the
// interface's code understands.
const FORMATS = ["wav", "aiff", "flac", "mp3"];
const POLICIES = ["listed", "minimum", "native"];
const MP3_POLICIES = ["reference-only", "unsupported", "accepted-lossy"];

describe("the delivery target catalog", () => {
  it("holds every target once, each with known formats, policies and ordered loudness bounds", () => {
    const ids = catalog.groups.flatMap((group) => group.targets.map((target) => target.id));
    expect(new Set(ids).size).toBe(ids.length);
    for (const target of catalog.groups.flatMap((group) => group.targets)) {
      const where = `target ${target.id}`;
      expect(target.recommendedFormats.length, where).toBeGreaterThan(0);
      expect(target.recommendedFormats.every((format) => FORMATS.includes(format)), where).toBe(true);
      expect([target.sampleRatePolicy, target.bitDepthPolicy].every((p) => POLICIES.includes(p)), where).toBe(true);
      expect(MP3_POLICIES, where).toContain(target.mp3Policy);
      expect(target.sampleRates.length * target.bitDepths.length, where).toBeGreaterThan(0);
      expect(target.loudnessMinLufs, where).toBeLessThan(target.loudnessMaxLufs);
      expect(target.truePeakMaxDbtp, where).toBeLessThanOrEqual(0);
    }
  });

  it("is what the interface offers, group by group, and every id of it is a target id", () => {
    expect(DELIVERY_TARGET_GROUPS.map((group) => [group.id, group.profiles.map((p) => p.id)])).toEqual(
      catalog.groups.map((group) => [group.id, group.targets.map((target) => target.id)]),
    );
    for (const target of DELIVERY_TARGETS) {
      expect(is_delivery_target_id(target.id)).toBe(true);
      expect(get_delivery_target(target.id)).toBe(target);
    }
    expect(is_delivery_target_id("streaming ")).toBe(false);
  });
});
