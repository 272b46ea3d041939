// Records that cross the command channel, as the interface reads and writes them.
// Keys are the backend's camelCase keys; an absent optional value arrives as null.

export type AppLanguage = "ru" | "en";

export type AppSection =
  | "home"
  | "reference"
  | "analyzer"
  | "projects"
  | "training"
  | "bpm"
  | "recent"
  | "diagnostics"
  | "settings";

export type InterfaceDensity = "comfortable" | "compact";

export interface ReferencePlayerSettings {
  trackAVolume: number;
  referenceBVolume: number;
  loudnessMatchEnabled: boolean;
}

export interface AppSettings {
  language: AppLanguage;
  activeSection: AppSection;
  interfaceDensity: InterfaceDensity;
  reduceMotion: boolean;
  showTechnicalDetailsByDefault: boolean;
  onboardingVersion: number;
  referencePlayer: ReferencePlayerSettings;
}

export interface CurrentSession {
  activePath: string | null;
}

export interface RecentFile {
  path: string;
  addedAtMs: number;
}

export type AudioFormat = "wav" | "aiff" | "flac" | "mp3";

/** Header facts of one audio file, as `inspect_audio_file` answers them. */
export interface AudioFileInfo {
  path: string;
  fileName: string;
  extension: string;
  format: AudioFormat | string;
  formatLabel: string;
  codec: string;
  fileSizeBytes: number;
  durationSeconds: number | null;
  sampleRate: number | null;
  channels: number | null;
  bitDepth: number | null;
  sampleFrames: number | null;
}

/**
 * A stored check. The fields the shell itself touches are typed; the screens that own the
 * history and the assessment refine the rest.
 */
export interface AnalysisHistoryEntry {
  id: string;
  path: string;
  fileName: string;
  format: string;
  targetId: string;
  score: number;
  status: string;
  createdAtMs: number;
  analysis: unknown;
  fileInfo: AudioFileInfo | null;
  [key: string]: unknown;
}

export interface TrackProject {
  id: string;
  name: string;
  notes: string;
  notesUpdatedAtMs: number;
  productionProfile?: ProductionProfileSnapshot | null;
  productionPlan?: ProductionPlanSnapshot | null;
  [key: string]: unknown;
}

// --- Creative brief (the optional `creativeBrief` of a track project) ---

export type CreativeDirectionRole = "foundation" | "influence" | "experiment";

/** The questionnaire answers as stored: option ids of the creative questionnaire. */
export interface CreativeQuestionnaireAnswers {
  moods: string[];
  energy: string;
  grooves: string[];
  density: string;
  vocals: string[];
  instruments: string[];
  contexts: string[];
}

export interface CreativeDirectionChoice {
  role: CreativeDirectionRole;
  directionId: string;
  subgenreId: string | null;
}

/** A stored brief: the answers and the three chosen directions; scores are recomputed on restore. */
export interface CreativeBriefDraft {
  briefVersion: number;
  catalogVersion: number;
  answers: CreativeQuestionnaireAnswers;
  choices: CreativeDirectionChoice[];
}

// ---- Production profile and plan ----
// Every list below is in declaration order, which is also the display order of every option grid.

export const PRODUCTION_PROJECT_INTENTS = ["beat", "instrumental", "full-vocal-track", "rap-track", "recording-mix"] as const;
export type ProductionProjectIntent = (typeof PRODUCTION_PROJECT_INTENTS)[number];

export const PRODUCTION_STAGES = ["idea", "arrangement", "recording", "editing", "mixing", "mastering", "export"] as const;
export type ProductionStage = (typeof PRODUCTION_STAGES)[number];

export const PRODUCTION_DAW_IDS = ["fl-studio", "logic-pro", "ableton-live", "fender-studio-pro", "other"] as const;
export type ProductionDawId = (typeof PRODUCTION_DAW_IDS)[number];

export const PRODUCTION_WORKFLOW_AREAS = [
  "beat-production",
  "arrangement",
  "vocal-recording",
  "vocal-editing",
  "mixing",
  "mastering",
  "export",
] as const;
export type ProductionWorkflowArea = (typeof PRODUCTION_WORKFLOW_AREAS)[number];

export const PRODUCTION_PLUGIN_BUDGETS = ["stock-only", "free-allowed", "paid-allowed"] as const;
export type ProductionPluginBudget = (typeof PRODUCTION_PLUGIN_BUDGETS)[number];

export const PRODUCTION_EXPERIENCE_LEVELS = ["beginner", "independent", "professional"] as const;
export type ProductionExperienceLevel = (typeof PRODUCTION_EXPERIENCE_LEVELS)[number];

export const PRODUCTION_MATERIAL_READINESS = ["not-yet", "vocal-recordings", "stems", "vocals-and-stems"] as const;
export type ProductionMaterialReadiness = (typeof PRODUCTION_MATERIAL_READINESS)[number];

export const STYLE_CUE_IDS = ["steady-energy", "section-contrast", "sparse-accents", "balanced-pulse", "dense-motion"] as const;
export type StyleCueId = (typeof STYLE_CUE_IDS)[number];

export interface ProductionWorkflowAssignment {
  dawId: ProductionDawId;
  areas: ProductionWorkflowArea[];
}

export interface ProductionWorkflowSplit {
  assignments: ProductionWorkflowAssignment[];
}

/** Keys in this order; the plan compares a copy of it field by field and list element by list element. */
export interface ProductionProfileSnapshot {
  profileVersion: number;
  projectIntent: ProductionProjectIntent;
  productionStage: ProductionStage;
  workflowSplit: ProductionWorkflowSplit;
  pluginBudget: ProductionPluginBudget;
  experienceLevel: ProductionExperienceLevel;
  materialReadiness: ProductionMaterialReadiness;
}

export interface ProductionPlanCreativeContext {
  briefVersion: number;
  catalogVersion: number;
  directionId: string;
  subgenreId: string | null;
}

export interface ProductionPlanStepSnapshot {
  knowledgeId: string;
  workflowArea: ProductionWorkflowArea;
  dawId: ProductionDawId;
}

export interface MusicalInsightSelection {
  sourceHistoryEntryId: string;
  styleCueId: StyleCueId;
}

/** Keys in this order; a freshly generated plan has no `musicalInsight` key. */
export interface ProductionPlanSnapshot {
  planVersion: number;
  knowledgeCatalogVersion: number;
  sourceProfile: ProductionProfileSnapshot;
  creativeContext: ProductionPlanCreativeContext | null;
  steps: ProductionPlanStepSnapshot[];
  musicalInsight?: MusicalInsightSelection | null;
}
// ---- end of production profile and plan ----
