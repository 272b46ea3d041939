import { describe, expect, it } from "vitest";

import { generate_creative_brief } from "./briefGenerator";
import { CreativeDirectionCatalog, find_creative_direction } from "./directionCatalog";
import { creative_direction_similarity } from "./directionScoring";
import type { CreativePreferenceProfile } from "./preferenceProfile";
import { answers_from_selection } from "./questionnaireSelection";
import { clamp_random_number, draw_surprise_answers, draw_surprise_direction, surprise_weights } from "./surpriseDraw";

const IDS = CreativeDirectionCatalog.directions.map((direction) => direction.id);

function profile(favourites: string[], exploration: CreativePreferenceProfile["exploration"]): CreativePreferenceProfile {
  return { version: 1, favoriteDirectionIds: favourites, exploration };
}

function weights_of(p: CreativePreferenceProfile, pool = CreativeDirectionCatalog.directions) {
  return new Map(surprise_weights(pool, p)!.map((entry) => [entry.direction.id, entry.weight]));
}

describe("surprise draw", () => {
  it("holds the random number within 0 and 0.999999", () => {
    const cases: [number, number][] = [
      [0, 0],
      [0.5, 0.5],
      [-0.2, 0],
      [1, 0.999999],
      [7, 0.999999],
      [Number.NaN, 0],
      [Number.POSITIVE_INFINITY, 0],
      [Number.NEGATIVE_INFINITY, 0],
    ];
    for (const [given, held] of cases) expect(clamp_random_number(given), String(given)).toBe(held);
  });

  it("draws uniformly over the pool without a profile", () => {
    expect(draw_surprise_direction(0)).toBe("hip-hop");
    expect(draw_surprise_direction(Number.NaN)).toBe("hip-hop");
    expect(draw_surprise_direction(1)).toBe("ambient-cinematic");
    expect(draw_surprise_direction(5.5 / 12)).toBe("techno");
    expect(draw_surprise_direction(0, { excludeDirectionIds: ["hip-hop", "trap-drill"] })).toBe("pop");
    expect(draw_surprise_direction(0.99, { excludeDirectionIds: ["ambient-cinematic"] })).toBe("lofi-chill");
    // Nothing left to draw from: the whole catalog.
    expect(draw_surprise_direction(1.5 / 12, { excludeDirectionIds: IDS })).toBe("trap-drill");
    // A profile that names no known direction draws as if there were none.
    expect(draw_surprise_direction(5.5 / 12, { preferenceProfile: profile(["jazz"], "familiar") })).toBe("techno");
  });

  it("weighs directions by the profile's exploration and their similarity to the favourites", () => {
    const familiar = weights_of(profile(["hip-hop"], "familiar"));
    expect(familiar.get("hip-hop")).toBe(9);
    const lofi = creative_direction_similarity(find_creative_direction("lofi-chill")!, find_creative_direction("hip-hop")!);
    expect(lofi).toBeCloseTo(0.4881, 4);
    expect(familiar.get("lofi-chill")).toBeCloseTo(3.9286, 4);

    const balanced = weights_of(profile(["hip-hop"], "balanced"));
    expect(balanced.get("hip-hop")).toBe(6);
    expect(balanced.get("lofi-chill")).toBeCloseTo(2 + 4 * lofi, 10);

    const surprising = weights_of(profile(["hip-hop"], "surprising"));
    expect(surprising.get("hip-hop")).toBe(0.75);
    expect(surprising.get("lofi-chill")).toBeCloseTo(2 + 3 * (1 - lofi), 10);
  });

  it("takes the highest similarity over all favourites, excluded ones included", () => {
    const two = weights_of(profile(["hip-hop", "ambient-cinematic"], "familiar"));
    const lofi = find_creative_direction("lofi-chill")!;
    const best = Math.max(
      creative_direction_similarity(lofi, find_creative_direction("hip-hop")!),
      creative_direction_similarity(lofi, find_creative_direction("ambient-cinematic")!),
    );
    expect(two.get("lofi-chill")).toBeCloseTo(1 + 6 * best, 10);

    const pool = CreativeDirectionCatalog.directions.filter((direction) => direction.id !== "hip-hop");
    const withoutFavourite = weights_of(profile(["hip-hop"], "familiar"), pool);
    expect(withoutFavourite.has("hip-hop")).toBe(false);
    expect(withoutFavourite.get("lofi-chill")).toBeCloseTo(3.9286, 4);
  });

  it("walks the pool by weight", () => {
    const p = profile(["hip-hop"], "familiar");
    const total = [...weights_of(p).values()].reduce((sum, weight) => sum + weight, 0);
    const trap = weights_of(p).get("trap-drill")!;
    expect(draw_surprise_direction(0, { preferenceProfile: p })).toBe("hip-hop");
    expect(draw_surprise_direction((9 - 1e-6) / total, { preferenceProfile: p })).toBe("hip-hop");
    expect(draw_surprise_direction((9 + 1e-6) / total, { preferenceProfile: p })).toBe("trap-drill");
    expect(draw_surprise_direction((9 + trap + 1e-6) / total, { preferenceProfile: p })).toBe("pop");
    expect(draw_surprise_direction(1, { preferenceProfile: p })).toBe("ambient-cinematic");
  });

  it("builds answers around the drawn direction that make it the foundation", () => {
    IDS.forEach((id, i) => {
      const selection = draw_surprise_answers((i + 0.5) / IDS.length);
      expect(selection.instruments).toHaveLength(3);
      const answers = answers_from_selection(selection);
      expect(answers, id).not.toBeNull();
      expect(generate_creative_brief(answers!).recommendations[0].directionId, id).toBe(id);
    });
    expect(draw_surprise_answers(0)).toEqual({
      moods: ["warm"],
      energies: ["medium"],
      grooves: ["swung"],
      densities: ["balanced"],
      vocals: ["rap"],
      instruments: ["samples", "electronic-drums", "live-bass"],
      contexts: ["headphones"],
    });
  });
});
