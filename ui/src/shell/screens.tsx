import { lazy, type ReactNode } from "react";
import { AnalyzerWorkspace } from "../check";
import { ReferencePlayer } from "../compare/ReferencePlayer";
import { StartWorkspace } from "../start/StartWorkspace";
import { TrackProjectsWorkspace } from "../projects/TrackProjectsWorkspace";
import type { SectionId } from "../i18n/translate";
import { ToolsWorkspace } from "../tools/ToolsWorkspace";
import type { ShellScreenContext } from "./screenProps";

// Loaded on first use; the frame shows its preparing status meanwhile.
const EarTrainingWorkspace = lazy(() => import("../training/EarTrainingWorkspace"));

/** The screen of each section other than Settings (which the shell renders itself). */
export const SCREENS: Readonly<Record<Exclude<SectionId, "settings">, (context: ShellScreenContext) => ReactNode>> = {
  home: (context) => <StartWorkspace {...context.start} />,
  analyzer: (context) => <AnalyzerWorkspace {...context.analyzer} />,
  reference: (context) => <ReferencePlayer {...context.reference} />,
  projects: (context) => <TrackProjectsWorkspace {...context.projects} />,
  training: (context) => <EarTrainingWorkspace {...context.training} />,
  bpm: (context) => <ToolsWorkspace {...context.tools} />,
};
