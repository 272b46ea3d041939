import {
  AudioWaveform,
  Gauge,
  Hourglass,
  MoveHorizontal,
  Repeat,
  SlidersHorizontal,
  Timer,
  Volume2,
  Waves,
  Zap,
  Filter,
  Ear,
  Activity,
  type LucideIcon,
} from "lucide-react";
import type { EarTrainingCourse, EarTrainingSkillKind } from "./exercises";

export const EAR_SKILL_ICONS: Readonly<Record<EarTrainingSkillKind, LucideIcon>> = {
  eq: SlidersHorizontal,
  gain: Volume2,
  pan: MoveHorizontal,
  filter: Filter,
  "compression-ratio": Gauge,
  "compression-attack": Timer,
  "compression-release": Hourglass,
  distortion: Zap,
  delay: Repeat,
  reverb: Waves,
};

export const EAR_COURSE_ICONS: Readonly<Record<EarTrainingCourse, LucideIcon>> = {
  fundamentals: Ear,
  "dynamics-effects": AudioWaveform,
};

export const EarProgressIcon = Activity;
