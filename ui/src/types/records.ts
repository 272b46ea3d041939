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
