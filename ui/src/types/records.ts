// Records that cross the command channel, as the interface reads and writes them.
// Keys are the backend's camelCase keys; an absent optional value arrives as null. Every type named after a
// record of the backend is checked against that record's key table (records.backend.test.ts).
// A closed set of values is written once, as a list in order, and its type is taken from the list: the
// check of an imported report reads the same lists, so a new value reaches the type and the check alike.

export type AppLanguage = "ru" | "en";

/**
 * The values a stored `activeSection` may hold. "recent" and "diagnostics" have no screen of their own any
 * more (the recent files live in Track Check, the diagnostics in Settings) and stay readable for settings
 * stored before.
 */
export const APP_SECTIONS = ["home", "reference", "analyzer", "projects", "training", "bpm", "recent", "diagnostics", "settings"] as const;
export type AppSection = (typeof APP_SECTIONS)[number];

/** The stored sections without a screen of their own. */
export const FOLDED_APP_SECTIONS = ["recent", "diagnostics"] as const satisfies readonly AppSection[];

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

export const AUDIO_FORMATS = ["wav", "aiff", "flac", "mp3"] as const;
export type AudioFormat = (typeof AUDIO_FORMATS)[number];

/** Whether each format keeps only an approximation of the samples (a lossy encoding); one entry per format. */
const LOSSY_AUDIO_FORMAT: Readonly<Record<AudioFormat, boolean>> = Object.freeze({ wav: false, aiff: false, flac: false, mp3: true });

/** True for a lossy format: the one rule that the checks of a source's and an export's format read. */
export function is_lossy_format(format: string): boolean {
  return (LOSSY_AUDIO_FORMAT as Readonly<Record<string, boolean>>)[format] === true;
}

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

// ---- Analysis results, as `analyze_audio_file` answers them and history entries store them ----

/** One point of the level overview (at most 180 per result, in time order). */
export interface AudioOverviewPoint {
  startSeconds: number;
  endSeconds: number;
  peakDbfs: number;
  rmsDbfs: number;
}

export const ISSUE_MARKER_KINDS = [
  "sampleClipping",
  "phaseRisk",
  "dcOffset",
  "channelImbalance",
  "leadingSilence",
  "trailingSilence",
  "abruptStart",
  "abruptEnd",
] as const;
export type IssueMarkerKind = (typeof ISSUE_MARKER_KINDS)[number];

export const ISSUE_MARKER_SEVERITIES = ["warning", "info"] as const;
export type IssueMarkerSeverity = (typeof ISSUE_MARKER_SEVERITIES)[number];

/** A measured moment worth a listen: value and threshold are in the unit of its kind. */
export interface AudioIssueMarker {
  kind: IssueMarkerKind;
  severity: IssueMarkerSeverity;
  startSeconds: number;
  endSeconds: number;
  value: number | null;
  threshold: number | null;
}

export interface BpmEstimate {
  value: number;
  confidence: number;
  alternatives: number[];
}

export const KEY_TONICS = ["c", "cSharp", "d", "dSharp", "e", "f", "fSharp", "g", "gSharp", "a", "aSharp", "b"] as const;
export type KeyTonic = (typeof KEY_TONICS)[number];

export const MUSICAL_MODES = ["major", "minor"] as const;
export type MusicalMode = (typeof MUSICAL_MODES)[number];

export interface KeyCandidate {
  tonic: KeyTonic;
  mode: MusicalMode;
}

export interface KeyEstimate {
  tonic: KeyTonic;
  mode: MusicalMode;
  confidence: number;
  alternative: KeyCandidate | null;
}

export const LOOP_INSPECTION_STATUSES = ["goodCandidate", "attention", "tempoUnavailable", "notApplicable"] as const;
export type LoopInspectionStatus = (typeof LOOP_INSPECTION_STATUSES)[number];

export interface LoopInspectionResult {
  status: LoopInspectionStatus;
  nearestBeats: number | null;
  nearestBars: number | null;
  timingDriftMs: number | null;
  timingToleranceMs: number | null;
  boundaryDiscontinuity: number;
  boundaryThreshold: number;
  boundaryRisk: boolean;
}

export interface EnergyProfileSegment {
  startSeconds: number;
  endSeconds: number;
  rmsDbfs: number;
  relativeEnergy: number;
}

export interface EnergyProfile {
  segments: EnergyProfileSegment[];
  dynamicRangeDb: number;
  peakSegmentIndex: number;
}

export interface TransientProfileSegment {
  startSeconds: number;
  endSeconds: number;
  eventCount: number;
  relativeDensity: number;
}

export interface TransientProfile {
  segments: TransientProfileSegment[];
  eventsPerSecond: number;
  totalEvents: number;
}

/** Tempo, key, loop and movement estimates over the first 180 s at most. */
export interface MusicalAnalysisResult {
  analyzedSeconds: number;
  bpm: BpmEstimate | null;
  key: KeyEstimate | null;
  loopInspector: LoopInspectionResult;
  energyProfile: EnergyProfile | null;
  transientProfile: TransientProfile | null;
}

/** The measurements of one file. Levels are already rounded by the backend; the interface only formats them. */
export interface AudioAnalysisResult {
  sampleRate: number;
  channels: number;
  sampleFrames: number;
  durationSeconds: number;
  samplePeak: number;
  samplePeakDbfs: number;
  rms: number;
  rmsDbfs: number;
  integratedLufs: number | null;
  truePeak: number;
  truePeakDbtp: number;
  truePeakOversamplingFactor: number;
  loudnessRangeLu: number | null;
  stereoCorrelation: number | null;
  overview: AudioOverviewPoint[];
  issueMarkers: AudioIssueMarker[];
  musicalAnalysis: MusicalAnalysisResult | null;
}

// ---- Analysis history ----

/** The stored form of `AudioFileInfo`: the same twelve keys. */
export type HistoryAudioFileInfo = AudioFileInfo;

/** What a rule measures. */
export const RULE_METRICS = ["integratedLufs", "peaks", "stereoCorrelation", "loudnessRange", "format", "sampleRate"] as const;
export type RuleMetric = (typeof RULE_METRICS)[number];

/** The severities a stored rule may carry; the assessment gives every one but "info". */
export const HISTORY_RULE_SEVERITIES = ["positive", "info", "warning", "critical"] as const;
export type HistoryRuleSeverity = (typeof HISTORY_RULE_SEVERITIES)[number];
export type RuleSeverity = Exclude<HistoryRuleSeverity, "info">;

/** One triggered assessment rule, stored exactly as sent. */
export interface HistoryRuleResult {
  id: string;
  metric: string;
  severity: RuleSeverity | string;
  messageKey: string;
  scoreImpact: number;
  actualValue: number | string | null;
  expected: string;
  rationale: string;
}

export const EXPORT_FINDING_SEVERITIES = ["pass", "info", "warning"] as const;
export type ExportFindingSeverity = (typeof EXPORT_FINDING_SEVERITIES)[number];

export const EXPORT_FINDING_CATEGORIES = [
  "format",
  "codec",
  "sampleRate",
  "bitDepth",
  "channels",
  "duration",
  "fileSize",
  "metadata",
] as const;
export type ExportFindingCategory = (typeof EXPORT_FINDING_CATEGORIES)[number];

export interface HistoryExportFinding {
  id: string;
  category: ExportFindingCategory | string;
  severity: ExportFindingSeverity | string;
  messageKey: string;
  replacements: Record<string, string>;
}

export const EXPORT_CHECK_STATUSES = ["pass", "attention"] as const;
export type ExportCheckStatus = (typeof EXPORT_CHECK_STATUSES)[number];

export interface HistoryExportCheck {
  status: ExportCheckStatus | string;
  passedCount: number;
  warningCount: number;
  findings: HistoryExportFinding[];
}

export const ASSESSMENT_STATUSES = ["excellent", "improve", "needsWork"] as const;
export type AssessmentStatus = (typeof ASSESSMENT_STATUSES)[number];

/** A check as `add_analysis_history_entry` takes it: the backend adds `id` and `createdAtMs`. */
export interface NewAnalysisHistoryEntry {
  path: string;
  fileName: string;
  format: string;
  targetId: string;
  score: number;
  status: AssessmentStatus | string;
  analysis: AudioAnalysisResult;
  fileInfo: HistoryAudioFileInfo;
  triggeredRules: HistoryRuleResult[];
  primaryRecommendationKey: string | null;
  exportCheck: HistoryExportCheck;
  appVersion: string;
  scoringVersion: string;
}

/** A stored check, newest first in every history answer; entries stored before file facts and export checks have none. */
export interface AnalysisHistoryEntry extends Omit<NewAnalysisHistoryEntry, "fileInfo" | "exportCheck"> {
  id: string;
  createdAtMs: number;
  fileInfo: HistoryAudioFileInfo | null;
  exportCheck: HistoryExportCheck | null;
}

/** Whether a stored path names an existing file, as the path-check commands answer. */
export interface PathAvailability {
  path: string;
  available: boolean;
}

// ---- Track projects ----

/** In the order of the status select. */
export const TRACK_PROJECT_STATUSES = Object.freeze([
  "idea",
  "draft",
  "mix",
  "mastering",
  "review",
  "ready",
  "released",
  "archive",
] as const);

export type TrackProjectStatus = (typeof TRACK_PROJECT_STATUSES)[number];

/** A file kept by path only (artwork, lyrics, stems); newest first. */
export interface ProjectLinkedFile {
  id: string;
  label: string;
  path: string;
  addedAtMs: number;
}

/** One analysed export of the track: the whole check as it was stored. */
export interface TrackProjectVersion {
  id: string;
  label: string;
  notes: string;
  addedAtMs: number;
  historyEntry: AnalysisHistoryEntry;
}

export interface ReleaseManualItem {
  id: string;
  enabled: boolean;
  completed: boolean;
}

export interface ReleaseCustomItem {
  id: string;
  label: string;
  enabled: boolean;
  completed: boolean;
  createdAtMs: number;
}

/** The release checklist; an item is stored as completed only while it is enabled. */
export interface ReleaseReadiness {
  finalAnalysisId: string | null;
  manualItems: ReleaseManualItem[];
  customItems: ReleaseCustomItem[];
}

export interface TrackProject {
  id: string;
  name: string;
  createdAtMs: number;
  updatedAtMs: number;
  status: TrackProjectStatus;
  notes: string;
  notesUpdatedAtMs: number;
  referencePath: string | null;
  referenceId: string | null;
  linkedFiles: ProjectLinkedFile[];
  versions: TrackProjectVersion[];
  releaseReadiness: ReleaseReadiness;
  creativeBrief?: CreativeBriefDraft | null;
  productionProfile?: ProductionProfileSnapshot | null;
  productionPlan?: ProductionPlanSnapshot | null;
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

/** One supported audio file that `scan_audio_folder` listed. */
export interface ScannedAudioFile {
  path: string;
  fileName: string;
  /** Lower-cased, without the dot. */
  extension: string;
  fileSizeBytes: number;
}

/** The supported files directly in one folder (at most 500, sorted), with counts of everything else. */
export interface FolderScanResult {
  folderPath: string;
  files: ScannedAudioFile[];
  supportedCount: number;
  unsupportedCount: number;
  skippedCount: number;
  truncated: boolean;
}

// ---- Playback, spectrum comparison and the reference library ----

export type PlaybackStatus = "empty" | "stopped" | "playing" | "paused";
export type PlaybackSlotId = "a" | "b";
export type PlaybackSlotStatus = "empty" | "ready" | "unavailable" | "corrupted" | "unsupported";

/** One slot of the two-slot player, with the measurements taken when its file was loaded. */
export interface PlaybackSlotState {
  slot: PlaybackSlotId;
  status: PlaybackSlotStatus;
  loadedPath: string | null;
  positionSeconds: number;
  durationSeconds: number;
  volume: number;
  effectiveGain: number;
  integratedLufs: number | null;
  rmsDbfs: number | null;
  truePeakDbtp: number | null;
  loudnessRangeLu: number | null;
  stereoCorrelation: number | null;
  loudnessMatchGainDb: number;
  samplePeak: number | null;
  sampleRate: number | null;
  channels: number | null;
  lastError: string | null;
}

/** The whole player, as every playback command answers it. */
export interface PlaybackState {
  status: PlaybackStatus;
  activeSlot: PlaybackSlotId;
  loudnessMatchEnabled: boolean;
  loudnessMatchAvailable: boolean;
  slots: { a: PlaybackSlotState; b: PlaybackSlotState };
  lastError: string | null;
}

export interface SpectrumBin {
  frequencyHz: number;
  relativeDb: number;
}

export type SpectrumBandId = "low" | "lowMid" | "mid" | "highMid" | "high";

export interface SpectrumBand {
  id: SpectrumBandId | string;
  startHz: number;
  endHz: number;
  relativeDb: number | null;
}

export interface FileSpectrum {
  sampleRate: number;
  analyzedSeconds: number;
  levelDbfs: number;
  bins: SpectrumBin[];
  bands: SpectrumBand[];
}

export interface SpectrumBandDifference {
  id: SpectrumBandId | string;
  /** A's band level minus B's; null when either is missing. */
  differenceDb: number | null;
}

export interface SpectrumComparison {
  a: FileSpectrum;
  b: FileSpectrum;
  /** The gain that brings A's overall level to B's. */
  aToBLevelMatchDb: number;
  bandDifferences: SpectrumBandDifference[];
}

export interface ReferenceEntry {
  id: string;
  path: string;
  fileName: string;
  title: string;
  artist: string;
  tags: string[];
  comment: string;
  file: HistoryAudioFileInfo;
  analysis: AudioAnalysisResult | null;
  addedAtMs: number;
  updatedAtMs: number;
}

export interface NewReferenceEntry {
  path: string;
  fileName: string;
  title: string;
  artist: string;
  tags: string[];
  comment: string;
  file: AudioFileInfo;
  analysis: AudioAnalysisResult | null;
}

// Ear-training progress: the summaries of the last 24 finished sessions, oldest first.

export type EarTrainingCourse = "fundamentals" | "dynamics-effects";

export type EarTrainingDifficulty = "starter" | "standard" | "precise";

export type EarTrainingSkillKind =
  | "eq"
  | "gain"
  | "pan"
  | "filter"
  | "compression-ratio"
  | "compression-attack"
  | "compression-release"
  | "distortion"
  | "delay"
  | "reverb";

export interface EarTrainingSkillRecord {
  skill: EarTrainingSkillKind;
  correct: number;
  total: number;
}

export interface EarTrainingSessionRecord {
  completedAtMs: number;
  course: EarTrainingCourse;
  difficulty: EarTrainingDifficulty;
  correct: number;
  total: number;
  bySkill: EarTrainingSkillRecord[];
}

export interface EarTrainingProgress {
  progressVersion: number;
  sessions: EarTrainingSessionRecord[];
}

/** Where a rename to a new file name would land, as `check_export_name_destination` answers it. */
export interface ExportNameCheck {
  sourcePath: string;
  destinationPath: string;
  /** Another file already has the new name. */
  conflict: boolean;
  /** The new name is the current one (ASCII letter case aside). */
  samePath: boolean;
}
