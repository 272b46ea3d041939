import { describe, expect, it } from "vitest";
import type { EarTrainingProgress, EarTrainingSessionRecord } from "../types/records";
import { EAR_TRAINING_COURSE_SKILLS, build_ear_training_session, make_onboarding_pan_round } from "./exercises";
import {
  append_ear_training_session,
  check_ear_training_answer,
  ear_training_course_stats,
  ear_training_focus_skill,
  empty_ear_training_progress,
  make_ear_training_session_record,
  rank_weakest_ear_training_skills,
  suggest_ear_training_course,
  summarize_ear_training_session,
} from "./progress";

function basics(completedAtMs: number, eq: [number, number], gain: [number, number], pan: [number, number]): EarTrainingSessionRecord {
  const bySkill = [
    { skill: "eq" as const, correct: eq[0], total: eq[1] },
    { skill: "gain" as const, correct: gain[0], total: gain[1] },
    { skill: "pan" as const, correct: pan[0], total: pan[1] },
  ];
  return {
    completedAtMs,
    course: "fundamentals",
    difficulty: "starter",
    correct: eq[0] + gain[0] + pan[0],
    total: eq[1] + gain[1] + pan[1],
    bySkill,
  };
}

function advanced(completedAtMs: number, correct: number): EarTrainingSessionRecord {
  const skills = EAR_TRAINING_COURSE_SKILLS["dynamics-effects"];
  return {
    completedAtMs,
    course: "dynamics-effects",
    difficulty: "standard",
    correct,
    total: 7,
    bySkill: skills.map((skill, index) => ({ skill, correct: index < correct ? 1 : 0, total: 1 })),
  };
}

const progress = (...sessions: EarTrainingSessionRecord[]): EarTrainingProgress => ({ progressVersion: 1, sessions });

describe("answers and summaries", () => {
  it("scores an offered answer and refuses one that is not offered", () => {
    const round = make_onboarding_pan_round();
    expect(check_ear_training_answer(round, "hard-right")).toEqual({
      roundId: "onboarding-pan-right",
      skill: "pan",
      selectedAnswerId: "hard-right",
      correctAnswerId: "hard-right",
      isCorrect: true,
    });
    expect(check_ear_training_answer(round, "center").isCorrect).toBe(false);
    expect(() => check_ear_training_answer(round, "right")).toThrow("Answer is not available for round onboarding-pan-right.");
  });

  it("summarises no results as zero of zero, every skill of the course listed", () => {
    expect(summarize_ear_training_session([], "dynamics-effects")).toEqual({
      correct: 0,
      total: 0,
      accuracy: 0,
      bySkill: EAR_TRAINING_COURSE_SKILLS["dynamics-effects"].map((skill) => ({ skill, correct: 0, total: 0, accuracy: 0 })),
    });
  });

  it("summarises a session per skill in course order and records it without accuracies", () => {
    const plan = build_ear_training_session("standard", 77);
    const results = plan.rounds.map((round, index) =>
      check_ear_training_answer(round, index % 2 === 0 ? round.correctAnswerId : round.answerOptions.find((id) => id !== round.correctAnswerId)!),
    );
    const summary = summarize_ear_training_session(results);
    expect(summary.total).toBe(8);
    expect(summary.correct).toBe(4);
    expect(summary.accuracy).toBe(0.5);
    expect(summary.bySkill.map((entry) => entry.skill)).toEqual(["eq", "gain", "pan"]);
    expect(summary.bySkill.reduce((sum, entry) => sum + entry.total, 0)).toBe(8);
    for (const entry of summary.bySkill) {
      const own = results.filter((result) => result.skill === entry.skill);
      expect(entry).toEqual({
        skill: entry.skill,
        total: own.length,
        correct: own.filter((result) => result.isCorrect).length,
        accuracy: own.filter((result) => result.isCorrect).length / own.length,
      });
    }
    const record = make_ear_training_session_record("fundamentals", "standard", summary, 1_700_000_000_000);
    expect(record).toEqual({
      completedAtMs: 1_700_000_000_000,
      course: "fundamentals",
      difficulty: "standard",
      correct: 4,
      total: 8,
      bySkill: summary.bySkill.map(({ skill, correct, total }) => ({ skill, correct, total })),
    });
  });
});

describe("progress", () => {
  it("keeps the last 24 sessions: the 25th drops the oldest", () => {
    let kept = empty_ear_training_progress();
    for (let i = 1; i <= 24; i += 1) kept = append_ear_training_session(kept, basics(i, [1, 2], [1, 2], [1, 2]));
    expect(kept.sessions).toHaveLength(24);
    const next = append_ear_training_session(kept, basics(25, [2, 2], [2, 2], [2, 2]));
    expect(next.progressVersion).toBe(1);
    expect(next.sessions.map((session) => session.completedAtMs)).toEqual(Array.from({ length: 24 }, (_, i) => i + 2));
    expect(kept.sessions).toHaveLength(24);
  });

  it("adds up one course's sessions per skill", () => {
    const stored = progress(basics(1, [1, 2], [2, 2], [0, 2]), advanced(2, 3), basics(3, [2, 3], [1, 2], [1, 3]));
    expect(ear_training_course_stats(stored, "fundamentals")).toEqual({
      sessionCount: 2,
      correct: 7,
      total: 14,
      accuracy: 0.5,
      bySkill: [
        { skill: "eq", correct: 3, total: 5, accuracy: 0.6 },
        { skill: "gain", correct: 3, total: 4, accuracy: 0.75 },
        { skill: "pan", correct: 1, total: 5, accuracy: 0.2 },
      ],
    });
    expect(ear_training_course_stats(stored, "dynamics-effects")).toMatchObject({ sessionCount: 1, correct: 3, total: 7 });
    expect(ear_training_course_stats(empty_ear_training_progress(), "fundamentals").accuracy).toBe(0);
  });

  it.each([
    ["no history: course order", progress(), ["eq", "gain", "pan"], "eq"],
    ["lower accuracy first", progress(basics(1, [2, 2], [0, 2], [1, 2])), ["gain", "pan", "eq"], "gain"],
    ["equal accuracy: fewer answers first", progress(basics(1, [1, 2], [2, 4], [3, 3])), ["eq", "gain", "pan"], "eq"],
    ["equal accuracy: fewer answers first, reordered", progress(basics(1, [2, 4], [1, 2], [3, 3])), ["gain", "eq", "pan"], "gain"],
    ["all equal: course order", progress(basics(1, [1, 2], [1, 2], [1, 2])), ["eq", "gain", "pan"], "eq"],
  ] as const)("ranks the weakest skills: %s", (_, stored, ranking, focus) => {
    expect(rank_weakest_ear_training_skills(stored, "fundamentals")).toEqual(ranking);
    expect(ear_training_focus_skill(stored, "fundamentals")).toBe(focus);
  });

  it("puts untried skills first and names the weakest tried one as the focus", () => {
    const partial: EarTrainingProgress = progress({
      ...basics(1, [2, 2], [0, 1], [0, 0]),
      bySkill: [
        { skill: "eq", correct: 2, total: 2 },
        { skill: "gain", correct: 0, total: 1 },
      ],
    });
    expect(rank_weakest_ear_training_skills(partial, "fundamentals")).toEqual(["pan", "gain", "eq"]);
    expect(ear_training_focus_skill(partial, "fundamentals")).toBe("gain");
    expect(rank_weakest_ear_training_skills(partial, "dynamics-effects")).toEqual(EAR_TRAINING_COURSE_SKILLS["dynamics-effects"]);
  });

  it.each([
    ["nothing stored", progress(), "fundamentals"],
    ["only dynamics-effects", progress(advanced(1, 7)), "fundamentals"],
    ["only fundamentals", progress(basics(1, [1, 2], [1, 2], [1, 2])), "dynamics-effects"],
    ["advanced weaker", progress(basics(1, [2, 2], [2, 2], [1, 2]), advanced(2, 3)), "dynamics-effects"],
    ["basics weaker", progress(basics(1, [0, 2], [1, 2], [1, 2]), advanced(2, 6)), "fundamentals"],
    ["a tie", progress(basics(1, [1, 2], [1, 2], [1, 2]), { ...advanced(2, 3), correct: 4, total: 8 }), "fundamentals"],
  ] as const)("suggests a course: %s", (_, stored, course) => {
    expect(suggest_ear_training_course(stored)).toBe(course);
  });
});
