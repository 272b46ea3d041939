// The shapes of the creative-direction catalog and questionnaire. The data itself lives in
// directionCatalog.ts, questionnaire.ts and directions/; the generator reads only these types.
import type { CreativeReferencePlatform } from "../catalog/outsideHosts";
import type { LocalizedText } from "../i18n/feature";

/** The seven questionnaire facets, in catalog facet order (scores, matches and tie-breaks follow it). */
export const CREATIVE_FACET_IDS = [
  "moods",
  "energies",
  "grooves",
  "densities",
  "vocals",
  "instruments",
  "contexts",
] as const;

export type CreativeFacetId = (typeof CREATIVE_FACET_IDS)[number];

/** A direction's liking for one option of a facet; weights 2 and 3 are its strong signals. */
export interface CreativeSignal {
  id: string;
  weight: number;
}

export type CreativeSignals = Record<CreativeFacetId, readonly CreativeSignal[]>;

export interface CreativeSubgenre {
  id: string;
  name: LocalizedText;
  distinction: LocalizedText;
  /** "facet:option" strings with the singular facet prefixes (mood, energy, groove, ...). */
  accentSignals: readonly string[];
}

export interface CreativeTempoOrientation {
  minBpm: number;
  maxBpm: number;
  feel: LocalizedText;
}

export interface CreativeProductionTemplate {
  tempo: CreativeTempoOrientation;
  groove: LocalizedText;
  drums: LocalizedText;
  bass: LocalizedText;
  harmony: LocalizedText;
  instruments: LocalizedText;
  vocal: LocalizedText;
  arrangement: LocalizedText;
  soundDesign: LocalizedText;
  mixingRisks: readonly LocalizedText[];
}

/** The one-sentence production fields, in the order they are shown and validated. */
export const PRODUCTION_SENTENCE_KEYS = [
  "groove",
  "drums",
  "bass",
  "harmony",
  "instruments",
  "vocal",
  "arrangement",
  "soundDesign",
] as const;

export type ReferenceListeningFocus =
  | "rhythm"
  | "arrangement"
  | "vocal"
  | "dynamics"
  | "sound-design"
  | "low-end"
  | "texture";

export interface ReferenceListeningGoal {
  focus: ReferenceListeningFocus;
  /** One sentence beginning with "How". */
  note: LocalizedText;
}

/** Facts about a published recording and a search text; the catalog never carries audio or links. */
export interface CuratedReferenceTrack {
  id: string;
  artist: string;
  title: string;
  releaseYear: number | null;
  searchQuery: string;
  preferredSearchPlatforms: readonly CreativeReferencePlatform[];
  listenFor: readonly ReferenceListeningGoal[];
  lastReviewedOn: string;
  rightsMode: "metadata-and-search-only";
}

export type ReferenceCurationStatus = "ready" | "pending";

export interface ReferenceTrackCuration {
  status: ReferenceCurationStatus;
  tracks: readonly CuratedReferenceTrack[];
}

export interface CreativeDirectionProfile {
  id: string;
  name: LocalizedText;
  summary: LocalizedText;
  fitHint: LocalizedText;
  subgenres: readonly CreativeSubgenre[];
  signals: CreativeSignals;
  production: CreativeProductionTemplate;
  referenceCuration: ReferenceTrackCuration;
}

export type CreativeCatalogStatus = "published" | "draft";

export interface CreativeDirectionCatalog {
  catalogVersion: number;
  status: CreativeCatalogStatus;
  directions: readonly CreativeDirectionProfile[];
}

export interface CreativeQuestionnaireOption {
  id: string;
  label: LocalizedText;
  description: LocalizedText;
}

export interface CreativeQuestionnaireFacet {
  question: LocalizedText;
  hint: LocalizedText;
  minSelections: number;
  maxSelections: number;
  options: readonly CreativeQuestionnaireOption[];
}

export type CreativeQuestionnaire = Record<CreativeFacetId, CreativeQuestionnaireFacet>;

export type CreativeValidationCode = "range" | "count" | "duplicate" | "format" | "empty" | "status";

export interface CreativeValidationIssue {
  code: CreativeValidationCode;
  /** Dotted path with list indices in brackets, such as directions[3].subgenres[1].accentSignals[2]. */
  path: string;
  message: string;
}

/** How each catalog facet is named in the stored answers and in accent signals. */
export const FACET_ANSWER_KEYS = {
  moods: "moods",
  energies: "energy",
  grooves: "grooves",
  densities: "density",
  vocals: "vocals",
  instruments: "instruments",
  contexts: "contexts",
} as const satisfies Record<CreativeFacetId, string>;

export const FACET_ACCENT_PREFIXES = {
  moods: "mood",
  energies: "energy",
  grooves: "groove",
  densities: "density",
  vocals: "vocal",
  instruments: "instrument",
  contexts: "context",
} as const satisfies Record<CreativeFacetId, string>;

/** Every shipped reference lists the four search platforms in this order. */
export const ALL_REFERENCE_PLATFORMS: readonly CreativeReferencePlatform[] = [
  "yandex-music",
  "spotify",
  "apple-music",
  "youtube-music",
];
