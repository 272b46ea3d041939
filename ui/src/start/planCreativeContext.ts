// The creative context a plan carries when it is stored in a project: the direction of that project's brief.
import type { CreativeBriefDraft, ProductionPlanSnapshot } from "../types/records";

/**
 * The plan with its `creativeContext` replaced by the brief's foundation choice (its direction and
 * subgenre with the brief's versions), or by none when there is no brief or it has no foundation.
 * The plan was built without a project, so whatever context it held before does not apply.
 */
export function attach_plan_creative_context(
  plan: ProductionPlanSnapshot,
  brief: CreativeBriefDraft | null | undefined,
): ProductionPlanSnapshot {
  const foundation = brief?.choices.find((choice) => choice.role === "foundation");
  return {
    ...plan,
    creativeContext:
      brief && foundation
        ? {
            briefVersion: brief.briefVersion,
            catalogVersion: brief.catalogVersion,
            directionId: foundation.directionId,
            subgenreId: foundation.subgenreId ?? null,
          }
        : null,
  };
}
