import type { TextKey } from "../i18n/translate";
import type {
  EnergyProfile,
  KeyCandidate,
  KeyTonic,
  LoopInspectionResult,
  TransientProfile,
} from "../types/records";

// Presentation rules of the musical estimates.

export type MusicalConfidenceLevel = "low" | "medium" | "high";

export function musical_confidence_level(confidence: number): MusicalConfidenceLevel {
  if (confidence >= 0.72) return "high";
  if (confidence >= 0.45) return "medium";
  return "low";
}

const TONIC_LETTERS: Readonly<Record<KeyTonic, string>> = Object.freeze({
  c: "C",
  cSharp: "C#",
  d: "D",
  dSharp: "D#",
  e: "E",
  f: "F",
  fSharp: "F#",
  g: "G",
  gSharp: "G#",
  a: "A",
  aSharp: "A#",
  b: "B",
});

/** "A minor", "F# мажор": the letter, a space and the mode word of the language. */
export function key_label(key: KeyCandidate, modeWord: (mode: KeyCandidate["mode"]) => string): string {
  return `${TONIC_LETTERS[key.tonic] ?? key.tonic} ${modeWord(key.mode)}`;
}

/** The loop inspector's action sentence; the first matching case wins. */
export function loop_action_key(loop: LoopInspectionResult): TextKey {
  if (loop.status === "notApplicable") return "musical.loopNotApplicableHint";
  if (loop.status === "tempoUnavailable") {
    return loop.boundaryRisk ? "musical.loopNoTempoBoundaryRisk" : "musical.loopNoTempoHint";
  }
  if (loop.boundaryRisk) return "musical.loopBoundaryAction";
  const drift = loop.timingDriftMs;
  const tolerance = loop.timingToleranceMs;
  if (drift !== null && tolerance !== null && drift > tolerance) return "musical.loopTimingAction";
  return "musical.loopGoodAction";
}

export interface MotionColumn {
  index: number;
  startSeconds: number;
  endSeconds: number;
  energyPercent: number;
  attackPercent: number;
  eventCount: number;
  /** Heights as drawn: energy at least 12 %, attack at least 4 % (hidden when there are none). */
  energyHeightPercent: number;
  attackHeightPercent: number;
}

/**
 * One column per segment: the energy profile's segments, else the transient profile's. A column
 * without an energy segment draws at 15 %; without a transient segment it has no attacks.
 */
export function motion_columns(energy: EnergyProfile | null, transients: TransientProfile | null): MotionColumn[] {
  const base = energy?.segments ?? transients?.segments ?? [];
  return base.map((segment, index) => {
    const energySegment = energy?.segments[index];
    const transientSegment = transients?.segments[index];
    const energyPercent = Math.round((energySegment?.relativeEnergy ?? 0.15) * 100);
    const attackPercent = Math.round((transientSegment?.relativeDensity ?? 0) * 100);
    return {
      index,
      startSeconds: segment.startSeconds,
      endSeconds: segment.endSeconds,
      energyPercent,
      attackPercent,
      eventCount: transientSegment?.eventCount ?? 0,
      energyHeightPercent: Math.max(12, energyPercent),
      attackHeightPercent: Math.max(4, attackPercent),
    };
  });
}

/** Whether the engine estimated only the first part of the file. */
export function has_analysis_window(analyzedSeconds: number, durationSeconds: number): boolean {
  return analyzedSeconds + 0.01 < durationSeconds;
}
