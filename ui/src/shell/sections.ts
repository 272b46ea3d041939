import {
  CircleDashed,
  Ear,
  FolderKanban,
  GitCompareArrows,
  House,
  ScanLine,
  Settings,
  Wrench,
  type LucideIcon,
} from "lucide-react";
import { APP_SECTIONS, type AppSection } from "../types/records";
import type { SectionId } from "../i18n/translate";

/** The screens of the navigation, in sidebar order; settings sits apart in the sidebar's footer. */
export const NAV_SECTIONS = ["home", "analyzer", "reference", "projects", "training"] as const satisfies readonly SectionId[];

/** The stops of the onboarding route, in order. */
export const ROUTE_SECTIONS = [
  "home",
  "analyzer",
  "reference",
  "projects",
  "training",
  "bpm",
  "settings",
] as const satisfies readonly SectionId[];

/**
 * The section a stored `activeSection` stands for: unknown ids, "home" and "recent" open Track
 * Check, "diagnostics" opens Settings.
 */
export function normalize_section_id(id: string | null | undefined): Exclude<SectionId, "home"> {
  if (typeof id !== "string" || !(APP_SECTIONS as readonly string[]).includes(id) || id === "home" || id === "recent") {
    return "analyzer";
  }
  if (id === "diagnostics") {
    return "settings";
  }
  return id as Exclude<SectionId, "home">;
}

/** The section whose title the header shows: as `normalize_section_id`, but Start keeps its own. */
export function header_section_id(id: AppSection | string): SectionId {
  return id === "home" ? "home" : normalize_section_id(id);
}

const ICONS: Readonly<Record<SectionId, LucideIcon>> = {
  home: House,
  analyzer: ScanLine,
  reference: GitCompareArrows,
  projects: FolderKanban,
  training: Ear,
  bpm: Wrench,
  settings: Settings,
};

export function section_icon(id: string): LucideIcon {
  return Object.prototype.hasOwnProperty.call(ICONS, id) ? ICONS[id as SectionId] : CircleDashed;
}
