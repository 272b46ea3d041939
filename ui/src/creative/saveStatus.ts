import type { UiTone } from "../shell/kit";
import type { CreativeTextKey } from "./creativeText";

export type CreativeSaveState = "idle" | "dirty" | "saving" | "saved" | "error";
export type CreativePersistenceMode = "project" | "standalone";

export interface CreativeSaveBadge {
  key: CreativeTextKey;
  tone: UiTone;
  retry: boolean;
}

/** The text, tone and retry offer of the save badge for a persistence mode and save state. */
export function creative_save_badge(mode: CreativePersistenceMode, state: CreativeSaveState): CreativeSaveBadge {
  if (mode === "standalone") {
    return { key: state === "dirty" ? "creative.save.sessionResult" : "creative.save.session", tone: "neutral", retry: false };
  }
  switch (state) {
    case "dirty":
      return { key: "creative.save.dirty", tone: "neutral", retry: false };
    case "saving":
      return { key: "creative.save.saving", tone: "neutral", retry: false };
    case "saved":
      return { key: "creative.save.saved", tone: "success", retry: false };
    case "error":
      return { key: "creative.save.error", tone: "danger", retry: true };
    default:
      return { key: "creative.save.auto", tone: "neutral", retry: false };
  }
}
