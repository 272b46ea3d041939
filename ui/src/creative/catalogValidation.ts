// Checks of the catalog's own content and of a set of questionnaire answers. Both only report; the
// asserting forms turn the issues into one error text for the generator to raise.
import type { LocalizedText } from "../i18n/feature";
import type { CreativeQuestionnaireAnswers } from "../types/records";
import {
  CREATIVE_FACET_IDS,
  FACET_ANSWER_KEYS,
  PRODUCTION_SENTENCE_KEYS,
  type CreativeDirectionCatalog,
  type CreativeDirectionProfile,
  type CreativeQuestionnaire,
  type CreativeValidationCode,
  type CreativeValidationIssue,
  type CuratedReferenceTrack,
} from "./catalogTypes";

const KEBAB_CASE = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;
const ACCENT_SIGNAL = /^(?:mood|energy|groove|density|vocal|instrument|context):[a-z0-9]+(?:-[a-z0-9]+)*$/;
const WEB_ADDRESS = /https?:\/\//i;
const REVIEW_DATE = /^\d{4}-\d{2}-\d{2}$/;

const UNIQUE = "Values must be unique.";
const EMPTY_TEXT = "Text must not be empty.";

class IssueList {
  readonly issues: CreativeValidationIssue[] = [];

  add(code: CreativeValidationCode, path: string, message: string): void {
    this.issues.push({ code, path, message });
  }

  kebab(value: unknown, path: string): void {
    if (typeof value !== "string" || !KEBAB_CASE.test(value)) {
      this.add("format", path, "ID must use lowercase kebab-case.");
    }
  }

  text(value: unknown, path: string): void {
    if (typeof value !== "string" || value.trim() === "") this.add("empty", path, EMPTY_TEXT);
  }

  localized(value: LocalizedText | undefined, path: string): void {
    this.text(value?.ru, `${path}.ru`);
    this.text(value?.en, `${path}.en`);
  }

  unique(values: readonly unknown[], path: string): void {
    if (new Set(values).size !== values.length) this.add("duplicate", path, UNIQUE);
  }
}

function list<T>(value: readonly T[] | undefined | null): readonly T[] {
  return Array.isArray(value) ? value : [];
}

function check_direction(issues: IssueList, direction: CreativeDirectionProfile, published: boolean, at: string) {
  issues.kebab(direction.id, `${at}.id`);
  issues.localized(direction.name, `${at}.name`);
  issues.localized(direction.summary, `${at}.summary`);
  issues.localized(direction.fitHint, `${at}.fitHint`);

  const subgenres = list(direction.subgenres);
  if (subgenres.length < 2 || subgenres.length > 5) {
    issues.add("count", `${at}.subgenres`, "Direction must contain 2-5 subgenres.");
  }
  issues.unique(
    subgenres.map((subgenre) => subgenre.id),
    `${at}.subgenres`,
  );
  subgenres.forEach((subgenre, j) => {
    const sub = `${at}.subgenres[${j}]`;
    issues.kebab(subgenre.id, `${sub}.id`);
    issues.localized(subgenre.name, `${sub}.name`);
    issues.localized(subgenre.distinction, `${sub}.distinction`);
    const accents = list(subgenre.accentSignals);
    if (accents.length < 2 || accents.length > 5) {
      issues.add("count", `${sub}.accentSignals`, "Subgenre must contain 2-5 accent signals.");
    }
    issues.unique(accents, `${sub}.accentSignals`);
    accents.forEach((accent, k) => {
      if (typeof accent !== "string" || !ACCENT_SIGNAL.test(accent)) {
        issues.add("format", `${sub}.accentSignals[${k}]`, "Accent signal must use facet:value format.");
      }
    });
  });

  for (const facet of CREATIVE_FACET_IDS) {
    const path = `${at}.signals.${facet}`;
    const group = list(direction.signals?.[facet]);
    if (group.length === 0) issues.add("empty", path, "Signal group must not be empty.");
    issues.unique(
      group.map((signal) => signal.id),
      path,
    );
    group.forEach((signal, k) => {
      if (signal.weight !== 1 && signal.weight !== 2 && signal.weight !== 3) {
        issues.add("range", `${path}[${k}].weight`, "Signal weight must be 1, 2 or 3.");
      }
    });
  }

  const production = direction.production;
  const tempo = production?.tempo;
  if (
    !tempo ||
    !Number.isFinite(tempo.minBpm) ||
    !Number.isFinite(tempo.maxBpm) ||
    tempo.minBpm < 40 ||
    tempo.maxBpm > 220 ||
    tempo.minBpm > tempo.maxBpm
  ) {
    issues.add("range", `${at}.production.tempo`, "Tempo orientation must stay within 40-220 BPM.");
  }
  issues.localized(tempo?.feel, `${at}.production.tempo.feel`);
  for (const key of PRODUCTION_SENTENCE_KEYS) issues.localized(production?.[key], `${at}.production.${key}`);
  const risks = list(production?.mixingRisks);
  if (risks.length < 2 || risks.length > 5) {
    issues.add("count", `${at}.production.mixingRisks`, "Production template must contain 2-5 mixing risks.");
  }
  risks.forEach((risk, k) => issues.localized(risk, `${at}.production.mixingRisks[${k}]`));

  check_curation(issues, direction, published, `${at}.referenceCuration`);
}

function check_curation(issues: IssueList, direction: CreativeDirectionProfile, published: boolean, at: string) {
  const curation = direction.referenceCuration;
  const tracks = list(curation?.tracks);
  if (published && curation?.status !== "ready") {
    issues.add("status", `${at}.status`, "Published directions must have reviewed references.");
  }
  if (curation?.status === "pending") {
    if (tracks.length > 0) {
      issues.add("status", `${at}.tracks`, "Pending curation must not contain unreviewed tracks.");
    }
    return;
  }
  if (tracks.length < 3 || tracks.length > 5) {
    issues.add("count", `${at}.tracks`, "Ready curation must contain 3-5 tracks.");
  }
  issues.unique(
    tracks.map((track) => track.id),
    `${at}.tracks`,
  );
  tracks.forEach((track, t) => check_track(issues, track, `${at}.tracks[${t}]`));
}

function check_track(issues: IssueList, track: CuratedReferenceTrack, at: string) {
  issues.kebab(track.id, `${at}.id`);
  issues.text(track.artist, `${at}.artist`);
  issues.text(track.title, `${at}.title`);
  issues.text(track.searchQuery, `${at}.searchQuery`);
  if (typeof track.searchQuery === "string" && WEB_ADDRESS.test(track.searchQuery)) {
    issues.add("format", `${at}.searchQuery`, "Store a search query, not a platform URL.");
  }
  const year = track.releaseYear;
  if (year !== null && year !== undefined && !(Number.isInteger(year) && year >= 1900 && year <= 2100)) {
    issues.add("range", `${at}.releaseYear`, "Release year is outside the supported range.");
  }
  const platforms = list(track.preferredSearchPlatforms);
  if (platforms.length === 0) {
    issues.add("empty", `${at}.preferredSearchPlatforms`, "At least one search platform is required.");
  }
  issues.unique(platforms, `${at}.preferredSearchPlatforms`);
  const goals = list(track.listenFor);
  if (goals.length < 1 || goals.length > 3) {
    issues.add("count", `${at}.listenFor`, "Reference must contain 1-3 listening goals.");
  }
  issues.unique(
    goals.map((goal) => goal.focus),
    `${at}.listenFor`,
  );
  goals.forEach((goal, g) => issues.localized(goal.note, `${at}.listenFor[${g}].note`));
  if (typeof track.lastReviewedOn !== "string" || !REVIEW_DATE.test(track.lastReviewedOn)) {
    issues.add("format", `${at}.lastReviewedOn`, "Review date must use YYYY-MM-DD.");
  }
  if (track.rightsMode !== "metadata-and-search-only") {
    issues.add("status", `${at}.rightsMode`, "Reference audio must not be bundled or copied.");
  }
}

/** Every issue of the catalog's content, in check order; empty when it is sound. */
export function validate_creative_catalog(catalog: CreativeDirectionCatalog): CreativeValidationIssue[] {
  const issues = new IssueList();
  if (!Number.isInteger(catalog.catalogVersion) || catalog.catalogVersion < 1) {
    issues.add("range", "catalogVersion", "Catalog version must be a positive integer.");
  }
  const directions = list(catalog.directions);
  if (directions.length < 10 || directions.length > 15) {
    issues.add("count", "directions", "Catalog must contain 10-15 directions.");
  }
  issues.unique(
    directions.map((direction) => direction.id),
    "directions",
  );
  const published = catalog.status === "published";
  directions.forEach((direction, i) => check_direction(issues, direction, published, `directions[${i}]`));
  return issues.issues;
}

/** The answer values of a facet as a list: `energy` and `density` become lists of one. */
function answer_values(answers: CreativeQuestionnaireAnswers, key: keyof CreativeQuestionnaireAnswers): unknown[] {
  const value: unknown = (answers as unknown as Record<string, unknown> | null)?.[key];
  if (key === "energy" || key === "density") return [value];
  return Array.isArray(value) ? value : [];
}

/** Every issue of a set of answers against the questionnaire, facet by facet in catalog facet order. */
export function validate_creative_answers(
  answers: CreativeQuestionnaireAnswers,
  questionnaire: CreativeQuestionnaire,
): CreativeValidationIssue[] {
  const issues = new IssueList();
  for (const facet of CREATIVE_FACET_IDS) {
    const definition = questionnaire[facet];
    const key = FACET_ANSWER_KEYS[facet];
    const path = `answers.${key}`;
    const values = answer_values(answers, key);
    if (values.length < definition.minSelections || values.length > definition.maxSelections) {
      issues.add("count", path, `Select ${definition.minSelections}-${definition.maxSelections} values.`);
    }
    issues.unique(values, path);
    const known = new Set(definition.options.map((option) => option.id));
    values.forEach((value, index) => {
      if (typeof value !== "string" || !known.has(value)) {
        const at = values.length === 1 ? path : `${path}[${index}]`;
        issues.add("format", at, `Unknown questionnaire value: ${String(value)}.`);
      }
    });
  }
  return issues.issues;
}

function issue_text(heading: string, issues: readonly CreativeValidationIssue[]): string {
  return heading + issues.map((issue) => `\n- ${issue.path}: ${issue.message}`).join("");
}

/** Raises "Invalid creative direction catalog:" with one line per issue when the catalog is unsound. */
export function assert_creative_catalog(catalog: CreativeDirectionCatalog): void {
  const issues = validate_creative_catalog(catalog);
  if (issues.length > 0) throw new Error(issue_text("Invalid creative direction catalog:", issues));
}

/** Raises "Invalid creative questionnaire answers:" with one line per issue when the answers are unsound. */
export function assert_creative_answers(
  answers: CreativeQuestionnaireAnswers,
  questionnaire: CreativeQuestionnaire,
): void {
  const issues = validate_creative_answers(answers, questionnaire);
  if (issues.length > 0) throw new Error(issue_text("Invalid creative questionnaire answers:", issues));
}
