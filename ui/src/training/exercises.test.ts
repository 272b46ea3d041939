import { describe, expect, it } from "vitest";
import {
  EAR_TRAINING_COURSE_SKILLS,
  EAR_TRAINING_COURSES,
  EAR_TRAINING_DIFFICULTIES,
  build_ear_training_round,
  build_ear_training_session,
  ear_training_round_count,
  ear_training_session_minutes,
  make_onboarding_pan_round,
  normalize_ear_training_seed,
  type EarTrainingCourse,
  type EarTrainingDifficulty,
  type EarTrainingSkillKind,
} from "./exercises";
import { create_seeded_random, seeded_shuffle } from "./random";

const counts = (skills: readonly string[]) =>
  skills.reduce<Record<string, number>>((table, skill) => ({ ...table, [skill]: (table[skill] ?? 0) + 1 }), {});

const planSkills = (difficulty: EarTrainingDifficulty, seed: number, course: EarTrainingCourse, weakest: EarTrainingSkillKind[] = []) =>
  build_ear_training_session(difficulty, seed, course, weakest).rounds.map((round) => round.skill);

describe("seeds", () => {
  it.each([
    [0, 1],
    [2147483647, 1],
    [Number.NaN, 1],
    [Number.POSITIVE_INFINITY, 1],
    [Number.NEGATIVE_INFINITY, 1],
    [-5.7, 5],
    [2147483648, 1],
    [2147483649, 2],
    [27072026.9, 27072026],
  ])("normalises %s to %s", (seed, expected) => {
    expect(normalize_ear_training_seed(seed)).toBe(expected);
  });

  it("gives round k the seed of session seed + k × 7919, normalised", () => {
    expect(build_ear_training_session("precise", 1).rounds.slice(0, 3).map((round) => round.seed)).toEqual([7920, 15839, 23758]);
    const high = build_ear_training_session("starter", 2147483646);
    expect(high.rounds[0].seed).toBe((2147483646 + 7919) % 2147483647);
  });

  it("draws xorshift32 values in [0, 1), treating the seed as unsigned 32-bit", () => {
    // 270369 is the first xorshift32 (13, 17, 5) state from 1.
    expect(create_seeded_random(1)()).toBe(270369 / 4294967296);
    const wrapped = create_seeded_random(2 ** 32 + 5);
    const plain = create_seeded_random(5);
    const high = create_seeded_random(0xfffffff0);
    for (let i = 0; i < 1000; i += 1) {
      expect(wrapped()).toBe(plain());
      const value = high();
      expect(value).toBeGreaterThanOrEqual(0);
      expect(value).toBeLessThan(1);
    }
    expect(create_seeded_random(0)()).toBe(create_seeded_random(1)());
  });
});

describe("session plan", () => {
  it("rebuilds the same plan, ids and parameters from the same inputs, and another one from another seed", () => {
    const weakest: EarTrainingSkillKind[] = ["delay", "reverb"];
    const plan = build_ear_training_session("standard", 42, "dynamics-effects", weakest);
    expect(build_ear_training_session("standard", 42, "dynamics-effects", [...weakest])).toEqual(plan);
    expect(build_ear_training_session("standard", 43, "dynamics-effects", weakest)).not.toEqual(plan);
    expect(plan).toMatchObject({ sessionVersion: 2, seed: 42, course: "dynamics-effects", difficulty: "standard" });
    plan.rounds.forEach((round, index) => {
      expect(round.id).toBe(`42-standard-${index + 1}-${round.skill}`);
      expect(round.answerOptions).toContain(round.correctAnswerId);
    });
  });

  it("has the round count of the level table, with every skill of the course at least once", () => {
    const expected: Record<EarTrainingCourse, number[]> = { fundamentals: [6, 8, 10], "dynamics-effects": [8, 9, 10] };
    for (const course of EAR_TRAINING_COURSES) {
      EAR_TRAINING_DIFFICULTIES.forEach((difficulty, index) => {
        expect(ear_training_round_count(difficulty, course)).toBe(expected[course][index]);
        const skills = planSkills(difficulty, 99, course);
        expect(skills).toHaveLength(expected[course][index]);
        expect(new Set(skills)).toEqual(new Set(EAR_TRAINING_COURSE_SKILLS[course]));
      });
    }
    expect(ear_training_round_count("standard")).toBe(8);
  });

  it("plays each fundamentals skill exactly twice at starter, whatever the history", () => {
    for (const seed of [1, 2, 3, 27072026, 123456789]) {
      for (const weakest of [[], ["pan", "pan", "eq"], ["reverb"]] as EarTrainingSkillKind[][]) {
        expect(counts(planSkills("starter", seed, "fundamentals", weakest))).toEqual({ eq: 2, gain: 2, pan: 2 });
      }
    }
  });

  it("gives the extra rounds to the weakest skills, then to one more shuffle of the course", () => {
    const course = EAR_TRAINING_COURSE_SKILLS["dynamics-effects"];
    const ranked = counts(planSkills("precise", 5, "dynamics-effects", [...course]));
    expect(ranked).toEqual({
      filter: 2,
      "compression-ratio": 2,
      "compression-attack": 2,
      "compression-release": 1,
      distortion: 1,
      delay: 1,
      reverb: 1,
    });
    // Without a ranking the extras are the first three of the shuffle drawn after the full cycle.
    for (const seed of [5, 6, 7]) {
      const random = create_seeded_random(seed);
      seeded_shuffle(course, random);
      const extras = seeded_shuffle(course, random).slice(0, 3);
      const plain = counts(planSkills("precise", seed, "dynamics-effects"));
      expect(Object.keys(plain).filter((skill) => plain[skill] === 2).sort()).toEqual([...extras].sort());
    }
  });

  it("reduces the weakest list to this course's skills, first occurrences", () => {
    const reduced = build_ear_training_session("standard", 11, "fundamentals", ["pan", "filter", "pan", "gain", "eq"]);
    expect(reduced).toEqual(build_ear_training_session("standard", 11, "fundamentals", ["pan", "gain"]));
    expect(counts(reduced.rounds.map((round) => round.skill))).toEqual({ eq: 2, gain: 3, pan: 3 });
  });

  it.each([
    [6, 4],
    [8, 5],
    [9, 6],
    [10, 6],
    [2, 3],
  ])("estimates %s rounds at %s minutes", (rounds, minutes) => {
    expect(ear_training_session_minutes(rounds)).toBe(minutes);
  });
});

describe("rounds", () => {
  const round = (skill: EarTrainingSkillKind, difficulty: EarTrainingDifficulty, draw: number) =>
    build_ear_training_round({ sessionSeed: 7, difficulty, roundNumber: 3, skill }, () => draw);

  it.each([
    ["eq", "starter", 0.9, { frequencyHz: 2000, gainDb: 7 }, "boost"],
    ["eq", "precise", 0.1, { frequencyHz: 125, gainDb: -3 }, "cut"],
    ["gain", "standard", 0.5, { gainDb: 2.5 }, "louder"],
    ["gain", "standard", 0.49, { gainDb: -2.5 }, "quieter"],
    ["pan", "starter", 0.5, { pan: 0 }, "center"],
    ["pan", "precise", 0.99, { pan: 0.75 }, "hard-right"],
    ["pan", "precise", 0, { pan: -0.75 }, "hard-left"],
    ["pan", "standard", 0.7, { pan: 0.5 }, "right"],
    ["filter", "starter", 0.2, { filterType: "low-pass", cutoffHz: 900 }, "low-pass"],
    ["filter", "precise", 0.8, { filterType: "high-pass", cutoffHz: 300 }, "high-pass"],
    ["compression-ratio", "starter", 0.5, { ratio: 8, thresholdDb: -20 }, "strong"],
    ["compression-ratio", "precise", 0.3, { ratio: 3, thresholdDb: -20 }, "gentle"],
    ["compression-attack", "standard", 0.6, { attackSeconds: 0.035 }, "slow"],
    ["compression-release", "starter", 0.1, { releaseSeconds: 0.06 }, "fast"],
    ["distortion", "precise", 0.7, { drive: 4.2 }, "heavy-drive"],
    ["delay", "standard", 0.2, { delaySeconds: 0.11 }, "short-delay"],
    ["reverb", "starter", 0.9, { decaySeconds: 1.5 }, "hall"],
  ] as const)("%s at %s with draws of %s", (skill, difficulty, draw, parameters, correct) => {
    const built = round(skill, difficulty, draw);
    expect(built).toMatchObject({ ...parameters, correctAnswerId: correct, id: `7-${difficulty}-3-${skill}`, seed: 7 + 3 * 7919 });
    expect(built.answerOptions).toContain(correct);
  });

  it("offers the level's pan answers in order", () => {
    expect(round("pan", "starter", 0).answerOptions).toEqual(["hard-left", "center", "hard-right"]);
    expect(round("pan", "precise", 0).answerOptions).toEqual(["hard-left", "left", "center", "right", "hard-right"]);
  });

  it("has a fixed demonstration round", () => {
    expect(make_onboarding_pan_round()).toEqual({
      id: "onboarding-pan-right",
      seed: 271,
      difficulty: "starter",
      skill: "pan",
      pan: 1,
      answerOptions: ["hard-left", "center", "hard-right"],
      correctAnswerId: "hard-right",
    });
  });
});
