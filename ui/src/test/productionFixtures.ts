// Profiles and a creative brief shared by the plan tests and the backend acceptance test.
import { generate_creative_brief, to_creative_brief_draft } from "../creative/creativeDirectionPersistence";
import { single_daw_split } from "../production/productionOptions";
import type { CreativeBriefDraft, ProductionProfileSnapshot, ProductionProjectIntent } from "../types/records";

export function profile_for(
  intent: ProductionProjectIntent,
  overrides: Partial<ProductionProfileSnapshot> = {},
): ProductionProfileSnapshot {
  return {
    profileVersion: 1,
    projectIntent: intent,
    productionStage: "idea",
    workflowSplit: single_daw_split(intent, "fl-studio"),
    pluginBudget: "free-allowed",
    experienceLevel: "independent",
    materialReadiness: "not-yet",
    ...overrides,
  };
}

export const darkTrapBrief = (): CreativeBriefDraft =>
  to_creative_brief_draft(
    generate_creative_brief({
      moods: ["dark"],
      energy: "high",
      grooves: ["half-time"],
      density: "balanced",
      vocals: ["rap"],
      instruments: ["808", "synths"],
      contexts: ["headphones"],
    }),
  );
