// Helpers for writing the direction rows: signals as (id, weight) pairs and references with the
// fields every shipped track shares.
import type { LocalizedText } from "../../i18n/feature";
import type {
  CreativeSignal,
  CuratedReferenceTrack,
  ReferenceListeningFocus,
  ReferenceListeningGoal,
} from "../catalogTypes";
import { ALL_REFERENCE_PLATFORMS } from "../catalogTypes";

export function signals(...pairs: ReadonlyArray<readonly [string, number]>): CreativeSignal[] {
  return pairs.map(([id, weight]) => ({ id, weight }));
}

/** The date the shipped references were last checked against the services. */
export const REFERENCES_REVIEWED_ON = "2026-07-18";

export function reference(
  track: Pick<CuratedReferenceTrack, "id" | "artist" | "title" | "releaseYear" | "searchQuery" | "listenFor">,
): CuratedReferenceTrack {
  return {
    id: track.id,
    artist: track.artist,
    title: track.title,
    releaseYear: track.releaseYear,
    searchQuery: track.searchQuery,
    preferredSearchPlatforms: ALL_REFERENCE_PLATFORMS,
    listenFor: track.listenFor,
    lastReviewedOn: REFERENCES_REVIEWED_ON,
    rightsMode: "metadata-and-search-only",
  };
}

export function text(en: string, ru: string): LocalizedText {
  return { ru, en };
}

export function goal(focus: ReferenceListeningFocus, en: string, ru: string): ReferenceListeningGoal {
  return { focus, note: { ru, en } };
}
