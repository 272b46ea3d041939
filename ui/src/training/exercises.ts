// The Ear Lab's exercises: the courses and their skills, the parameters of each difficulty, and the seeded
// planning of a session's rounds. Plans are not stored: the same inputs always rebuild the same plan.

import type { EarTrainingCourse, EarTrainingDifficulty, EarTrainingSkillKind } from "../types/records";
import { create_seeded_random, seeded_shuffle, type SeededRandom } from "./random";

export type { EarTrainingCourse, EarTrainingDifficulty, EarTrainingSkillKind };

export const EAR_TRAINING_COURSES: readonly EarTrainingCourse[] = ["fundamentals", "dynamics-effects"];

export const EAR_TRAINING_DIFFICULTIES: readonly EarTrainingDifficulty[] = ["starter", "standard", "precise"];

/** The skills of each course, in course order. */
export const EAR_TRAINING_COURSE_SKILLS: Readonly<Record<EarTrainingCourse, readonly EarTrainingSkillKind[]>> = {
  fundamentals: ["eq", "gain", "pan"],
  "dynamics-effects": [
    "filter",
    "compression-ratio",
    "compression-attack",
    "compression-release",
    "distortion",
    "delay",
    "reverb",
  ],
};

export type EarTrainingAnswerId =
  | "boost"
  | "cut"
  | "louder"
  | "quieter"
  | "hard-left"
  | "left"
  | "center"
  | "right"
  | "hard-right"
  | "low-pass"
  | "high-pass"
  | "gentle"
  | "strong"
  | "fast"
  | "slow"
  | "light-drive"
  | "heavy-drive"
  | "short-delay"
  | "long-delay"
  | "room"
  | "hall";

export type EarTrainingPanAnswer = "hard-left" | "left" | "center" | "right" | "hard-right";

export type EarTrainingFilterType = "low-pass" | "high-pass";

/** A pair of values whose first belongs to the first answer of the skill and the second to the second. */
type Pair = readonly [number, number];

export interface EarTrainingLevelParameters {
  fundamentalRoundCount: number;
  advancedRoundCount: number;
  eqFrequencies: readonly number[];
  eqGainDb: number;
  gainDb: number;
  panValues: readonly number[];
  panAnswers: readonly EarTrainingPanAnswer[];
  filterCutoffsHz: Readonly<Record<EarTrainingFilterType, Pair>>;
  compressionRatios: Pair;
  compressionAttacks: Pair;
  compressionReleases: Pair;
  distortionDrives: Pair;
  delayTimes: Pair;
  reverbDecays: Pair;
}

const FIVE_PAN_ANSWERS: readonly EarTrainingPanAnswer[] = ["hard-left", "left", "center", "right", "hard-right"];

export const EAR_TRAINING_LEVELS: Readonly<Record<EarTrainingDifficulty, EarTrainingLevelParameters>> = {
  starter: {
    fundamentalRoundCount: 6,
    advancedRoundCount: 8,
    eqFrequencies: [250, 2000],
    eqGainDb: 7,
    gainDb: 4,
    panValues: [-1, 0, 1],
    panAnswers: ["hard-left", "center", "hard-right"],
    filterCutoffsHz: { "low-pass": [900, 1400], "high-pass": [300, 500] },
    compressionRatios: [2, 8],
    compressionAttacks: [0.002, 0.05],
    compressionReleases: [0.06, 0.45],
    distortionDrives: [1.8, 6],
    delayTimes: [0.075, 0.3],
    reverbDecays: [0.35, 1.5],
  },
  standard: {
    fundamentalRoundCount: 8,
    advancedRoundCount: 9,
    eqFrequencies: [125, 500, 2000, 6000],
    eqGainDb: 5,
    gainDb: 2.5,
    panValues: [-1, -0.5, 0, 0.5, 1],
    panAnswers: FIVE_PAN_ANSWERS,
    filterCutoffsHz: { "low-pass": [1400, 2200], "high-pass": [220, 400] },
    compressionRatios: [2.5, 6],
    compressionAttacks: [0.004, 0.035],
    compressionReleases: [0.09, 0.34],
    distortionDrives: [2.2, 5],
    delayTimes: [0.11, 0.27],
    reverbDecays: [0.5, 1.25],
  },
  precise: {
    fundamentalRoundCount: 10,
    advancedRoundCount: 10,
    eqFrequencies: [125, 250, 500, 2000, 4000, 6000],
    eqGainDb: 3,
    gainDb: 1.5,
    panValues: [-0.75, -0.25, 0, 0.25, 0.75],
    panAnswers: FIVE_PAN_ANSWERS,
    filterCutoffsHz: { "low-pass": [1800, 2800], "high-pass": [160, 300] },
    compressionRatios: [3, 5],
    compressionAttacks: [0.008, 0.025],
    compressionReleases: [0.13, 0.27],
    distortionDrives: [2.8, 4.2],
    delayTimes: [0.15, 0.23],
    reverbDecays: [0.65, 1.05],
  },
};

/** The compressor threshold of every compression-ratio round. */
export const EAR_TRAINING_COMPRESSION_THRESHOLD_DB = -20;

/** One exercise; only the parameters of the round's skill are present. */
export interface EarTrainingRound {
  id: string;
  seed: number;
  difficulty: EarTrainingDifficulty;
  skill: EarTrainingSkillKind;
  frequencyHz?: number;
  gainDb?: number;
  pan?: number;
  filterType?: EarTrainingFilterType;
  cutoffHz?: number;
  ratio?: number;
  thresholdDb?: number;
  attackSeconds?: number;
  releaseSeconds?: number;
  drive?: number;
  delaySeconds?: number;
  decaySeconds?: number;
  answerOptions: EarTrainingAnswerId[];
  correctAnswerId: EarTrainingAnswerId;
}

export interface EarTrainingSessionPlan {
  sessionVersion: 2;
  seed: number;
  course: EarTrainingCourse;
  difficulty: EarTrainingDifficulty;
  rounds: EarTrainingRound[];
}

const SEED_MODULUS = 2147483647;
const ROUND_SEED_STEP = 7919;

/** The absolute integer part of a finite seed modulo 2^31 − 1; 0 and every non-finite seed give 1. */
export function normalize_ear_training_seed(seed: number): number {
  if (!Number.isFinite(seed)) {
    return 1;
  }
  const value = Math.abs(Math.trunc(seed)) % SEED_MODULUS;
  return value === 0 ? 1 : value;
}

/** The test-sound seed of round `roundNumber` (from 1) of a session. */
export function ear_training_round_seed(sessionSeed: number, roundNumber: number): number {
  return normalize_ear_training_seed(sessionSeed + roundNumber * ROUND_SEED_STEP);
}

export function ear_training_round_count(
  difficulty: EarTrainingDifficulty,
  course: EarTrainingCourse = "fundamentals",
): number {
  const level = EAR_TRAINING_LEVELS[difficulty];
  return course === "fundamentals" ? level.fundamentalRoundCount : level.advancedRoundCount;
}

/** The minutes shown beside a session's round count. */
export function ear_training_session_minutes(roundCount: number): number {
  return Math.max(3, Math.ceil(roundCount * 0.6));
}

function pick(values: readonly number[], random: SeededRandom): number {
  return values[Math.floor(random() * values.length)];
}

/** The first or the second value of a pair by one draw, with the matching answer. */
function pick_pair<A extends EarTrainingAnswerId>(
  pair: Pair,
  answers: readonly [A, A],
  random: SeededRandom,
): { value: number; answer: A } {
  const second = random() >= 0.5;
  return { value: pair[second ? 1 : 0], answer: answers[second ? 1 : 0] };
}

export interface EarTrainingRoundInputs {
  sessionSeed: number;
  difficulty: EarTrainingDifficulty;
  roundNumber: number;
  skill: EarTrainingSkillKind;
}

/** Builds one round, taking its draws from the session generator. */
export function build_ear_training_round(inputs: EarTrainingRoundInputs, random: SeededRandom): EarTrainingRound {
  const { sessionSeed, difficulty, roundNumber, skill } = inputs;
  const level = EAR_TRAINING_LEVELS[difficulty];
  const base = {
    id: `${sessionSeed}-${difficulty}-${roundNumber}-${skill}`,
    seed: ear_training_round_seed(sessionSeed, roundNumber),
    difficulty,
    skill,
  };
  switch (skill) {
    case "eq": {
      const frequencyHz = pick(level.eqFrequencies, random);
      const gainDb = random() < 0.5 ? -level.eqGainDb : level.eqGainDb;
      return { ...base, frequencyHz, gainDb, answerOptions: ["boost", "cut"], correctAnswerId: gainDb > 0 ? "boost" : "cut" };
    }
    case "gain": {
      const gainDb = random() < 0.5 ? -level.gainDb : level.gainDb;
      return { ...base, gainDb, answerOptions: ["louder", "quieter"], correctAnswerId: gainDb > 0 ? "louder" : "quieter" };
    }
    case "pan": {
      const index = Math.floor(random() * level.panValues.length);
      return {
        ...base,
        pan: level.panValues[index],
        answerOptions: level.panAnswers.slice(),
        correctAnswerId: level.panAnswers[index],
      };
    }
    case "filter": {
      const filterType: EarTrainingFilterType = random() < 0.5 ? "low-pass" : "high-pass";
      const cutoffHz = level.filterCutoffsHz[filterType][Math.floor(random() * 2)];
      return { ...base, filterType, cutoffHz, answerOptions: ["low-pass", "high-pass"], correctAnswerId: filterType };
    }
    case "compression-ratio": {
      const { value, answer } = pick_pair(level.compressionRatios, ["gentle", "strong"], random);
      return {
        ...base,
        ratio: value,
        thresholdDb: EAR_TRAINING_COMPRESSION_THRESHOLD_DB,
        answerOptions: ["gentle", "strong"],
        correctAnswerId: answer,
      };
    }
    case "compression-attack": {
      const { value, answer } = pick_pair(level.compressionAttacks, ["fast", "slow"], random);
      return { ...base, attackSeconds: value, answerOptions: ["fast", "slow"], correctAnswerId: answer };
    }
    case "compression-release": {
      const { value, answer } = pick_pair(level.compressionReleases, ["fast", "slow"], random);
      return { ...base, releaseSeconds: value, answerOptions: ["fast", "slow"], correctAnswerId: answer };
    }
    case "distortion": {
      const { value, answer } = pick_pair(level.distortionDrives, ["light-drive", "heavy-drive"], random);
      return { ...base, drive: value, answerOptions: ["light-drive", "heavy-drive"], correctAnswerId: answer };
    }
    case "delay": {
      const { value, answer } = pick_pair(level.delayTimes, ["short-delay", "long-delay"], random);
      return { ...base, delaySeconds: value, answerOptions: ["short-delay", "long-delay"], correctAnswerId: answer };
    }
    case "reverb": {
      const { value, answer } = pick_pair(level.reverbDecays, ["room", "hall"], random);
      return { ...base, decaySeconds: value, answerOptions: ["room", "hall"], correctAnswerId: answer };
    }
  }
}

function first_occurrences<T>(items: readonly T[]): T[] {
  return [...new Set(items)];
}

/**
 * The rounds of one session. Every skill of the course gets the same number of full cycles; the rounds
 * left over go to the weakest skills (only this course's, first occurrences), topped up from one more
 * shuffle of the course, which is drawn even when no round is left over so that the draws stay aligned.
 */
export function build_ear_training_session(
  difficulty: EarTrainingDifficulty,
  seed: number,
  course: EarTrainingCourse = "fundamentals",
  weakestSkills: readonly EarTrainingSkillKind[] = [],
): EarTrainingSessionPlan {
  const sessionSeed = normalize_ear_training_seed(seed);
  const random = create_seeded_random(sessionSeed);
  const count = ear_training_round_count(difficulty, course);
  const skills = EAR_TRAINING_COURSE_SKILLS[course];
  const cycles = Math.floor(count / skills.length);
  const list: EarTrainingSkillKind[] = [];
  for (let cycle = 0; cycle < cycles; cycle += 1) {
    list.push(...seeded_shuffle(skills, random));
  }
  const remainder = count - cycles * skills.length;
  const weakest = first_occurrences(weakestSkills.filter((skill) => skills.includes(skill)));
  const candidates = first_occurrences([...weakest, ...seeded_shuffle(skills, random)]);
  list.push(...candidates.slice(0, remainder));
  const order = seeded_shuffle(list, random);
  return {
    sessionVersion: 2,
    seed: sessionSeed,
    course,
    difficulty,
    rounds: order.map((skill, index) =>
      build_ear_training_round({ sessionSeed, difficulty, roundNumber: index + 1, skill }, random),
    ),
  };
}

/** The fixed quiet pan round of the guided tour. */
export function make_onboarding_pan_round(): EarTrainingRound {
  return {
    id: "onboarding-pan-right",
    seed: 271,
    difficulty: "starter",
    skill: "pan",
    pan: 1,
    answerOptions: ["hard-left", "center", "hard-right"],
    correctAnswerId: "hard-right",
  };
}
