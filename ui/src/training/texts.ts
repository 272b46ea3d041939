// The Ear Lab's lookup: its own dictionary read as "ru" → Russian, any other language → English, and the
// texts chosen for a round (question, explanation, labels), with numbers formatted for the language.

import { feature_text } from "../i18n/feature";
import { format_ear_frequency, format_ear_number } from "../i18n/format";
import { earAnswerLabels, earLabTexts } from "../i18n/texts/earLab";
import type { TextValues } from "../i18n/translate";
import type { AppLanguage } from "../types/records";
import type {
  EarTrainingAnswerId,
  EarTrainingCourse,
  EarTrainingDifficulty,
  EarTrainingRound,
  EarTrainingSkillKind,
} from "./exercises";

export type EarLabTextKey = keyof typeof earLabTexts.en;

type Language = AppLanguage | string;

export function ear_lab_text(language: Language, key: EarLabTextKey, values?: TextValues): string {
  return feature_text(earLabTexts, language, key, values, "russian-or-english");
}

export function ear_answer_label(language: Language, answer: EarTrainingAnswerId): string {
  return feature_text(earAnswerLabels, language, answer, undefined, "russian-or-english");
}

const SKILL_KEYS: Readonly<Record<EarTrainingSkillKind, { label: EarLabTextKey; body: EarLabTextKey; prompt: EarLabTextKey }>> = {
  eq: { label: "skillEq", body: "skillEqBody", prompt: "eqPrompt" },
  gain: { label: "skillGain", body: "skillGainBody", prompt: "gainPrompt" },
  pan: { label: "skillPan", body: "skillPanBody", prompt: "panPrompt" },
  filter: { label: "skillFilter", body: "skillFilterBody", prompt: "filterPrompt" },
  "compression-ratio": { label: "skillCompressionRatio", body: "skillCompressionRatioBody", prompt: "compressionRatioPrompt" },
  "compression-attack": { label: "skillCompressionAttack", body: "skillCompressionAttackBody", prompt: "compressionAttackPrompt" },
  "compression-release": { label: "skillCompressionRelease", body: "skillCompressionReleaseBody", prompt: "compressionReleasePrompt" },
  distortion: { label: "skillDistortion", body: "skillDistortionBody", prompt: "distortionPrompt" },
  delay: { label: "skillDelay", body: "skillDelayBody", prompt: "delayPrompt" },
  reverb: { label: "skillReverb", body: "skillReverbBody", prompt: "reverbPrompt" },
};

export function ear_skill_label(language: Language, skill: EarTrainingSkillKind): string {
  return ear_lab_text(language, SKILL_KEYS[skill].label);
}

export function ear_skill_body(language: Language, skill: EarTrainingSkillKind): string {
  return ear_lab_text(language, SKILL_KEYS[skill].body);
}

export function ear_course_label(language: Language, course: EarTrainingCourse): string {
  return ear_lab_text(language, course === "fundamentals" ? "courseFundamentals" : "courseAdvanced");
}

export function ear_course_body(language: Language, course: EarTrainingCourse): string {
  return ear_lab_text(language, course === "fundamentals" ? "courseFundamentalsBody" : "courseAdvancedBody");
}

const DIFFICULTY_KEYS: Readonly<Record<EarTrainingDifficulty, { label: EarLabTextKey; body: EarLabTextKey }>> = {
  starter: { label: "difficultyStarter", body: "difficultyStarterBody" },
  standard: { label: "difficultyStandard", body: "difficultyStandardBody" },
  precise: { label: "difficultyPrecise", body: "difficultyPreciseBody" },
};

export function ear_difficulty_label(language: Language, difficulty: EarTrainingDifficulty): string {
  return ear_lab_text(language, DIFFICULTY_KEYS[difficulty].label);
}

export function ear_difficulty_body(language: Language, difficulty: EarTrainingDifficulty): string {
  return ear_lab_text(language, DIFFICULTY_KEYS[difficulty].body);
}

/** The round's question. */
export function ear_round_prompt(language: Language, round: EarTrainingRound): string {
  if (round.skill === "eq") {
    return ear_lab_text(language, "eqPrompt", { frequency: format_ear_frequency(round.frequencyHz ?? 0, language) });
  }
  return ear_lab_text(language, SKILL_KEYS[round.skill].prompt);
}

const milliseconds = (seconds: number | undefined) => Math.round((seconds ?? 0) * 1000);

/** What the round's B did, shown after checking. */
export function ear_round_explanation(language: Language, round: EarTrainingRound): string {
  const text = (key: EarLabTextKey, values?: TextValues) => ear_lab_text(language, key, values);
  switch (round.skill) {
    case "eq":
      return text(round.correctAnswerId === "boost" ? "eqExplanationBoost" : "eqExplanationCut", {
        frequency: format_ear_frequency(round.frequencyHz ?? 0, language),
      });
    case "gain":
      return text(round.correctAnswerId === "louder" ? "gainExplanationLouder" : "gainExplanationQuieter", {
        amount: format_ear_number(Math.abs(round.gainDb ?? 0), language),
      });
    case "pan":
      return text("panExplanation", { position: ear_answer_label(language, round.correctAnswerId) });
    case "filter":
      return text(round.filterType === "high-pass" ? "filterHighPassExplanation" : "filterLowPassExplanation", {
        frequency: format_ear_frequency(round.cutoffHz ?? 0, language),
      });
    case "compression-ratio":
      return text("compressionRatioExplanation", { ratio: format_ear_number(round.ratio ?? 0, language) });
    case "compression-attack":
      return text(round.correctAnswerId === "fast" ? "compressionAttackFastExplanation" : "compressionAttackSlowExplanation", {
        time: milliseconds(round.attackSeconds),
      });
    case "compression-release":
      return text(round.correctAnswerId === "fast" ? "compressionReleaseFastExplanation" : "compressionReleaseSlowExplanation", {
        time: milliseconds(round.releaseSeconds),
      });
    case "distortion":
      return text("distortionExplanation", { amount: format_ear_number(round.drive ?? 0, language) });
    case "delay":
      return text("delayExplanation", { time: milliseconds(round.delaySeconds) });
    case "reverb":
      return text("reverbExplanation", { time: format_ear_number(round.decaySeconds ?? 0, language, 2) });
  }
}
