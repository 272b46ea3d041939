import { beforeEach, describe, expect, it } from "vitest";

import {
  PREFERENCE_PROFILE_STORAGE_KEY,
  clear_preference_profile,
  load_preference_profile,
  parse_preference_profile,
  save_preference_profile,
  type CreativePreferenceProfile,
  type ProfileStorage,
} from "./preferenceProfile";

/** A storage whose every call is refused, as a blocked or full web view storage does. */
const refusing: ProfileStorage = {
  getItem: () => {
    throw new Error("SecurityError");
  },
  setItem: () => {
    throw new Error("QuotaExceededError");
  },
  removeItem: () => {
    throw new Error("SecurityError");
  },
};

describe("parse_preference_profile", () => {
  const none: [string, string][] = [
    ["empty text", ""],
    ["unparsable JSON", "{version: 1"],
    ["a list", "[]"],
    ["null", "null"],
    ["a number", "1"],
    ["version 2", '{"version":2,"favoriteDirectionIds":["pop"],"exploration":"familiar"}'],
    ["version as text", '{"version":"1","favoriteDirectionIds":["pop"],"exploration":"familiar"}'],
    ["favourites that are not a list", '{"version":1,"favoriteDirectionIds":"pop","exploration":"familiar"}'],
    ["only unknown favourites", '{"version":1,"favoriteDirectionIds":["jazz","Pop"],"exploration":"familiar"}'],
    ["no favourites", '{"version":1,"favoriteDirectionIds":[],"exploration":"balanced"}'],
    ["an unknown exploration", '{"version":1,"favoriteDirectionIds":["pop"],"exploration":"wild"}'],
    ["no exploration", '{"version":1,"favoriteDirectionIds":["pop"]}'],
  ];
  it.each(none)("gives no profile for %s", (_what, text) => {
    expect(parse_preference_profile(text)).toBeNull();
  });

  it("normalises the favourites: de-duplicated, known ones only, at most three", () => {
    const parse = (ids: unknown[]) =>
      parse_preference_profile(JSON.stringify({ version: 1, favoriteDirectionIds: ids, exploration: "surprising" }));
    expect(parse(["pop", "pop", "house", "techno", "jazz"])).toEqual({
      version: 1,
      favoriteDirectionIds: ["pop", "house", "techno"],
      exploration: "surprising",
    });
    expect(parse([1, null, "jazz", "house", "pop", "house", "techno", "lofi-chill"])?.favoriteDirectionIds).toEqual([
      "house",
      "pop",
      "techno",
    ]);
    expect(parse(["techno"])?.favoriteDirectionIds).toEqual(["techno"]);
  });
});

describe("stored preference profile", () => {
  const profile: CreativePreferenceProfile = {
    version: 1,
    favoriteDirectionIds: ["house", "house", "techno"],
    exploration: "balanced",
  };

  beforeEach(() => localStorage.clear());

  it("saves the normalised profile under its key, loads and clears it", () => {
    expect(load_preference_profile()).toBeNull();
    expect(save_preference_profile(profile)).toBe(true);
    expect(localStorage.getItem(PREFERENCE_PROFILE_STORAGE_KEY)).toBe(
      '{"version":1,"favoriteDirectionIds":["house","techno"],"exploration":"balanced"}',
    );
    expect(load_preference_profile()).toEqual({ ...profile, favoriteDirectionIds: ["house", "techno"] });
    expect(clear_preference_profile()).toBe(true);
    expect(localStorage.getItem(PREFERENCE_PROFILE_STORAGE_KEY)).toBeNull();
    expect(load_preference_profile()).toBeNull();
  });

  it("writes nothing for a profile that normalises to none", () => {
    localStorage.setItem(PREFERENCE_PROFILE_STORAGE_KEY, "kept");
    expect(save_preference_profile({ ...profile, favoriteDirectionIds: ["jazz"] })).toBe(false);
    expect(localStorage.getItem(PREFERENCE_PROFILE_STORAGE_KEY)).toBe("kept");
  });

  it("leaves a stored value that does not parse in place until the next save", () => {
    localStorage.setItem(PREFERENCE_PROFILE_STORAGE_KEY, '{"version":2}');
    expect(load_preference_profile()).toBeNull();
    expect(localStorage.getItem(PREFERENCE_PROFILE_STORAGE_KEY)).toBe('{"version":2}');
    expect(save_preference_profile(profile)).toBe(true);
    expect(load_preference_profile()?.favoriteDirectionIds).toEqual(["house", "techno"]);
  });

  it("reports failures of absent or refusing storage without raising", () => {
    for (const storage of [null, refusing]) {
      expect(load_preference_profile(storage)).toBeNull();
      expect(save_preference_profile(profile, storage)).toBe(false);
      expect(clear_preference_profile(storage)).toBe(false);
    }
  });
});
