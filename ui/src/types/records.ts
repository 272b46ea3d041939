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
  [key: string]: unknown;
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
