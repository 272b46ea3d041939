// The user's taste for the surprise draw, kept in the web view's local storage. Storage that is absent,
// blocked or full never reaches the user: loading gives no profile, saving and clearing report false.
import type { CreativeDirectionCatalog as CatalogShape } from "./catalogTypes";
import { CreativeDirectionCatalog, find_creative_direction } from "./directionCatalog";

export type CreativeExploration = "familiar" | "balanced" | "surprising";

export const CREATIVE_EXPLORATIONS: readonly CreativeExploration[] = ["familiar", "balanced", "surprising"];

export interface CreativePreferenceProfile {
  version: 1;
  favoriteDirectionIds: string[];
  exploration: CreativeExploration;
}

export const PREFERENCE_PROFILE_STORAGE_KEY = "sonvira.creativeDirection.preferenceProfile";

const MAX_FAVOURITES = 3;

/** The part of the Web Storage interface the profile uses. */
export type ProfileStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/** The page's local storage, or null where reaching it is refused or it does not exist. */
function page_storage(): ProfileStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/**
 * The profile in a stored text, normalised: favourites de-duplicated, kept only when they name a catalog
 * direction, at most three. Null for anything that is not a version-1 profile or keeps no favourite.
 */
export function parse_preference_profile(
  text: string | null | undefined,
  catalog: CatalogShape = CreativeDirectionCatalog,
): CreativePreferenceProfile | null {
  if (!text) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const record = value as Record<string, unknown>;
  if (record.version !== 1 || !Array.isArray(record.favoriteDirectionIds)) return null;
  const exploration = record.exploration;
  if (!CREATIVE_EXPLORATIONS.includes(exploration as CreativeExploration)) return null;
  const ids: string[] = [];
  for (const id of record.favoriteDirectionIds) {
    if (typeof id !== "string" || ids.includes(id) || find_creative_direction(id, catalog) === null) continue;
    ids.push(id);
  }
  if (ids.length === 0) return null;
  return { version: 1, favoriteDirectionIds: ids.slice(0, MAX_FAVOURITES), exploration: exploration as CreativeExploration };
}

export function load_preference_profile(storage: ProfileStorage | null = page_storage()): CreativePreferenceProfile | null {
  if (storage === null) return null;
  try {
    return parse_preference_profile(storage.getItem(PREFERENCE_PROFILE_STORAGE_KEY));
  } catch {
    return null;
  }
}

/** Writes the normalised profile; false when it normalises to nothing or the write fails. */
export function save_preference_profile(
  profile: CreativePreferenceProfile,
  storage: ProfileStorage | null = page_storage(),
): boolean {
  const normalised = parse_preference_profile(JSON.stringify(profile));
  if (normalised === null || storage === null) return false;
  try {
    storage.setItem(PREFERENCE_PROFILE_STORAGE_KEY, JSON.stringify(normalised));
    return true;
  } catch {
    return false;
  }
}

export function clear_preference_profile(storage: ProfileStorage | null = page_storage()): boolean {
  if (storage === null) return false;
  try {
    storage.removeItem(PREFERENCE_PROFILE_STORAGE_KEY);
    return true;
  } catch {
    return false;
  }
}
