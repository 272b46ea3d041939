// The creative brief as a plan sees it: the foundation direction it follows, and a short summary of it.
import { pick_localized } from "../i18n/feature";
import type {
  AppLanguage,
  CreativeBriefDraft,
  ProductionPlanCreativeContext,
  ProductionPlanSnapshot,
} from "../types/records";
import {
  CreativeDirectionCatalog,
  find_creative_direction,
  restore_creative_brief,
} from "../creative/creativeDirectionPersistence";

export type { CreativeBriefDraft };

export interface CreativeAnchorSummary {
  directionName: string;
  subgenreName: string | null;
  tempo: string;
  groove: string;
  arrangement: string;
  risk: string;
}

/** The brief's foundation choice, when the stored brief still follows from its answers; else null. */
export function creative_context_from_brief(brief: CreativeBriefDraft | null | undefined): ProductionPlanCreativeContext | null {
  if (!brief) return null;
  const result = restore_creative_brief(brief);
  if (!result) return null;
  const foundation = result.recommendations[0];
  if (!foundation) return null;
  return {
    briefVersion: result.briefVersion,
    catalogVersion: result.catalogVersion,
    directionId: foundation.directionId,
    subgenreId: foundation.subgenreId ?? null,
  };
}

export function same_creative_context(
  a: ProductionPlanCreativeContext | null,
  b: ProductionPlanCreativeContext | null,
): boolean {
  if (a === null || b === null) return a === b;
  return (
    a.briefVersion === b.briefVersion &&
    a.catalogVersion === b.catalogVersion &&
    a.directionId === b.directionId &&
    (a.subgenreId ?? null) === (b.subgenreId ?? null)
  );
}

/** The faults of a plan's creative context, an object already; empty when it names a known choice. */
export function creative_context_problems(context: Record<string, unknown>): string[] {
  const problems: string[] = [];
  if (context.briefVersion !== 1) problems.push("creativeContext.briefVersion: unsupported version");
  if (context.catalogVersion !== CreativeDirectionCatalog.catalogVersion) {
    problems.push("creativeContext.catalogVersion: unsupported version");
  }
  const direction = typeof context.directionId === "string" ? find_creative_direction(context.directionId) : undefined;
  if (!direction) {
    problems.push("creativeContext.directionId: unknown direction");
    return problems;
  }
  const subgenre = context.subgenreId;
  if (
    subgenre !== null &&
    subgenre !== undefined &&
    !(typeof subgenre === "string" && direction.subgenres.some((candidate) => candidate.id === subgenre))
  ) {
    problems.push("creativeContext.subgenreId: unknown subgenre");
  }
  return problems;
}

export function creative_anchor_summary(
  plan: ProductionPlanSnapshot,
  language: AppLanguage | string,
): CreativeAnchorSummary | null {
  const context = plan.creativeContext;
  if (!context) return null;
  const direction = find_creative_direction(context.directionId);
  if (!direction) return null;
  let subgenreName: string | null = null;
  if (context.subgenreId) {
    const subgenre = direction.subgenres.find((candidate) => candidate.id === context.subgenreId);
    subgenreName = subgenre ? pick_localized(subgenre.name, language) : null;
  }
  const { tempo, groove, arrangement, mixingRisks } = direction.production;
  return {
    directionName: pick_localized(direction.name, language),
    subgenreName,
    tempo: `${tempo.minBpm}-${tempo.maxBpm} BPM · ${pick_localized(tempo.feel, language)}`,
    groove: pick_localized(groove, language),
    arrangement: pick_localized(arrangement, language),
    risk: mixingRisks.length > 0 ? pick_localized(mixingRisks[0], language) : "",
  };
}
