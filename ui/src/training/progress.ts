// Scoring of answers, session summaries and the progress views over the stored sessions.

import type {
  EarTrainingCourse,
  EarTrainingDifficulty,
  EarTrainingProgress,
  EarTrainingSessionRecord,
  EarTrainingSkillKind,
} from "../types/records";
import { EAR_TRAINING_COURSE_SKILLS, type EarTrainingAnswerId, type EarTrainingRound } from "./exercises";

export interface EarTrainingAnswerResult {
  roundId: string;
  skill: EarTrainingSkillKind;
  selectedAnswerId: EarTrainingAnswerId;
  correctAnswerId: EarTrainingAnswerId;
  isCorrect: boolean;
}

export interface EarTrainingSkillSummary {
  skill: EarTrainingSkillKind;
  correct: number;
  total: number;
  accuracy: number;
}

export interface EarTrainingSessionSummary {
  correct: number;
  total: number;
  accuracy: number;
  bySkill: EarTrainingSkillSummary[];
}

export interface EarTrainingCourseStats extends EarTrainingSessionSummary {
  sessionCount: number;
}

/** How many sessions the progress keeps, as the backend does. */
export const EAR_TRAINING_KEPT_SESSIONS = 24;

export function empty_ear_training_progress(): EarTrainingProgress {
  return { progressVersion: 1, sessions: [] };
}

const ratio = (correct: number, total: number) => (total > 0 ? correct / total : 0);

/** Scores one answer; an id that the round does not offer is refused. */
export function check_ear_training_answer(round: EarTrainingRound, answerId: string): EarTrainingAnswerResult {
  const selected = round.answerOptions.find((option) => option === answerId);
  if (selected === undefined) {
    throw new Error(`Answer is not available for round ${round.id}.`);
  }
  return {
    roundId: round.id,
    skill: round.skill,
    selectedAnswerId: selected,
    correctAnswerId: round.correctAnswerId,
    isCorrect: selected === round.correctAnswerId,
  };
}

/** Counts per skill of `course` (in course order) and in total. */
export function summarize_ear_training_session(
  results: readonly EarTrainingAnswerResult[],
  course: EarTrainingCourse = "fundamentals",
): EarTrainingSessionSummary {
  const bySkill = EAR_TRAINING_COURSE_SKILLS[course].map((skill) => {
    const own = results.filter((result) => result.skill === skill);
    const correct = own.filter((result) => result.isCorrect).length;
    return { skill, correct, total: own.length, accuracy: ratio(correct, own.length) };
  });
  const correct = results.filter((result) => result.isCorrect).length;
  return { correct, total: results.length, accuracy: ratio(correct, results.length), bySkill };
}

export function make_ear_training_session_record(
  course: EarTrainingCourse,
  difficulty: EarTrainingDifficulty,
  summary: EarTrainingSessionSummary,
  completedAtMs: number,
): EarTrainingSessionRecord {
  return {
    completedAtMs,
    course,
    difficulty,
    correct: summary.correct,
    total: summary.total,
    bySkill: summary.bySkill.map(({ skill, correct, total }) => ({ skill, correct, total })),
  };
}

/** The progress kept in memory outside the desktop shell: appended at the end, the last 24 kept. */
export function append_ear_training_session(
  progress: EarTrainingProgress,
  record: EarTrainingSessionRecord,
): EarTrainingProgress {
  return { progressVersion: 1, sessions: [...progress.sessions, record].slice(-EAR_TRAINING_KEPT_SESSIONS) };
}

export function ear_training_course_stats(
  progress: EarTrainingProgress,
  course: EarTrainingCourse,
): EarTrainingCourseStats {
  const sessions = progress.sessions.filter((session) => session.course === course);
  const bySkill = EAR_TRAINING_COURSE_SKILLS[course].map((skill) => {
    let correct = 0;
    let total = 0;
    for (const session of sessions) {
      for (const entry of session.bySkill) {
        if (entry.skill === skill) {
          correct += entry.correct;
          total += entry.total;
        }
      }
    }
    return { skill, correct, total, accuracy: ratio(correct, total) };
  });
  const correct = sessions.reduce((sum, session) => sum + session.correct, 0);
  const total = sessions.reduce((sum, session) => sum + session.total, 0);
  return { sessionCount: sessions.length, correct, total, accuracy: ratio(correct, total), bySkill };
}

/**
 * The course's skills, weakest first: untried skills lead, then lower accuracy, then fewer answers;
 * equal skills keep course order.
 */
export function rank_weakest_ear_training_skills(
  progress: EarTrainingProgress,
  course: EarTrainingCourse,
): EarTrainingSkillKind[] {
  const stats = ear_training_course_stats(progress, course).bySkill;
  return stats
    .slice()
    .sort((x, y) => {
      if (x.total === 0 || y.total === 0) {
        return x.total - y.total;
      }
      if (x.accuracy !== y.accuracy) {
        return x.accuracy - y.accuracy;
      }
      return x.total - y.total;
    })
    .map((entry) => entry.skill);
}

/** The skill named as the next focus: the weakest one already answered, else the course's first. */
export function ear_training_focus_skill(
  progress: EarTrainingProgress,
  course: EarTrainingCourse,
): EarTrainingSkillKind {
  const stats = ear_training_course_stats(progress, course).bySkill;
  const answered = new Set(stats.filter((entry) => entry.total > 0).map((entry) => entry.skill));
  return (
    rank_weakest_ear_training_skills(progress, course).find((skill) => answered.has(skill)) ??
    EAR_TRAINING_COURSE_SKILLS[course][0]
  );
}

export function suggest_ear_training_course(progress: EarTrainingProgress): EarTrainingCourse {
  const basics = ear_training_course_stats(progress, "fundamentals");
  if (basics.sessionCount === 0) {
    return "fundamentals";
  }
  const advanced = ear_training_course_stats(progress, "dynamics-effects");
  if (advanced.sessionCount === 0) {
    return "dynamics-effects";
  }
  return advanced.accuracy < basics.accuracy ? "dynamics-effects" : "fundamentals";
}
