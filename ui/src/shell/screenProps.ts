// What the shell hands to each screen. The screens live in their own folders and are wired into
// the frame in screens.tsx.

import type { UiTone } from "./kit";
import type { NavigationRequest } from "./navigationRequests";
import type {
  AnalysisHistoryEntry,
  AppLanguage,
  AppSettings,
  AudioAnalysisResult,
  AudioFileInfo,
  ReferencePlayerSettings,
} from "../types/records";

export type StatusReporter = (message: string, tone?: UiTone) => void;

export type CompareMode = "reference" | "masters";

/** Files to open in Compare: the track in A, the reference (if another file) in B, in the given mode. */
export interface ProjectLoad {
  trackPath: string;
  referencePath: string | null;
  mode: CompareMode;
}

/** A request to open files in Compare, acted on once. */
export type ProjectLoadRequest = NavigationRequest<ProjectLoad>;

/** A project (and one of its tabs) to show on the projects screen. */
export interface ProjectOpen {
  projectId: string;
  tab: string | null;
}

/** A request to open a project on the projects screen, acted on once. */
export type ProjectOpenRequest = NavigationRequest<ProjectOpen>;

/** What Track Check keeps while the user visits other sections. */
export interface AnalyzerSessionSnapshot {
  path: string;
  targetId: string;
  result: AudioAnalysisResult;
  historyEntry: AnalysisHistoryEntry | null;
}

export interface StartWorkspaceProps {
  language: AppLanguage;
  /** Open the direction flow, the production set-up, or go back to the cards: each acted on once. */
  directionRequest: NavigationRequest | null;
  productionRequest: NavigationRequest | null;
  resetRequest: NavigationRequest | null;
  onCheckTrack: () => void;
  onCompare: () => void;
  onTraining: () => void;
  onContinueCheck: (entry: AnalysisHistoryEntry) => void;
  onOpenProject: (projectId: string, tab?: string | null) => void;
}

export interface AnalyzerWorkspaceProps {
  /** Open the file dialog, acted on once. */
  dialogRequest: NavigationRequest | null;
  selectedAudioInfo: AudioFileInfo | null;
  language: AppLanguage;
  showTechnicalDetailsByDefault: boolean;
  recentRevision: number;
  sessionSnapshot: AnalyzerSessionSnapshot | null;
  onAudioInfoChange: (info: AudioFileInfo) => void;
  onSessionSnapshotChange: (snapshot: AnalyzerSessionSnapshot | null) => void;
  onOpenInReference: () => void;
  onOpenProjects: (entry: AnalysisHistoryEntry) => void;
  onAnalysisComplete: () => void;
  onStatusChange: StatusReporter;
}

export interface ReferencePlayerProps {
  selectedAudioInfo: AudioFileInfo | null;
  /** Files sent by another screen, loaded once (not again on a return to the screen). */
  projectLoadRequest: ProjectLoadRequest | null;
  language: AppLanguage;
  referencePlayerSettings: ReferencePlayerSettings;
  showTechnicalDetailsByDefault: boolean;
  isKeyboardEnabled: boolean;
  onAudioInfoChange: (info: AudioFileInfo) => void;
  onReferencePlayerSettingsChange: (settings: ReferencePlayerSettings) => void;
  onReferencePlayerSettingsCommit: (patch: Partial<ReferencePlayerSettings>) => void;
  onStatusChange: StatusReporter;
}

export interface TrackProjectsWorkspaceProps {
  language: AppLanguage;
  currentEntry: AnalysisHistoryEntry | null;
  /** A project to show, acted on once. */
  openRequest: ProjectOpenRequest | null;
  onOpenInCompare: (trackPath: string, referencePath: string | null, mode?: CompareMode) => void;
  onStatusChange: StatusReporter;
}

export interface ToolsWorkspaceProps {
  language: AppLanguage;
  isKeyboardEnabled: boolean;
  onStatusChange: StatusReporter;
}

export interface EarTrainingWorkspaceProps {
  language: AppLanguage;
  isKeyboardEnabled: boolean;
  onboardingDemo: boolean;
  onRoundComplete: () => void;
  onStatusChange: StatusReporter;
}

/** Everything the shell offers; screens.tsx picks what each screen takes. */
export interface ShellScreenContext {
  settings: AppSettings;
  start: StartWorkspaceProps;
  analyzer: AnalyzerWorkspaceProps;
  reference: ReferencePlayerProps;
  projects: TrackProjectsWorkspaceProps;
  tools: ToolsWorkspaceProps;
  training: EarTrainingWorkspaceProps;
}
