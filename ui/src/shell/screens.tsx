import type { ReactNode } from "react";
import { AnalyzerWorkspace } from "../check/AnalyzerWorkspace";
import { ReferencePlayer } from "../compare/ReferencePlayer";
import { TrackProjectsWorkspace } from "../projects/TrackProjectsWorkspace";
import type { SectionId } from "../i18n/translate";
import type { ShellScreenContext } from "./screenProps";

/**
 * The screen of each section other than Settings (which the shell renders itself). A section whose
 * screen is not wired in yet shows the empty frame body. Each screen family replaces its line
 * with its component, e.g. `analyzer: (context) => <AnalyzerWorkspace {...context.analyzer} />`.
 */
export const SCREENS: Readonly<Partial<Record<SectionId, (context: ShellScreenContext) => ReactNode>>> = {
  analyzer: (context) => <AnalyzerWorkspace {...context.analyzer} />,
  reference: (context) => <ReferencePlayer {...context.reference} />,
  projects: (context) => <TrackProjectsWorkspace {...context.projects} />,
};
