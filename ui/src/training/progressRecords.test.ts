// @vitest-environment node
// Every session record the engine makes is one the backend accepts and keeps as the engine's own
// in-memory progress would: through the command wrappers, the bridge and the built backend.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { load_ear_training_progress, record_ear_training_session, reset_ear_training_progress } from "../api/training";
import { InvokeBackend } from "../test/backend";
import type { EarTrainingProgress } from "../types/records";
import { EAR_TRAINING_COURSES, EAR_TRAINING_DIFFICULTIES, build_ear_training_session } from "./exercises";
import {
  append_ear_training_session,
  check_ear_training_answer,
  empty_ear_training_progress,
  make_ear_training_session_record,
  rank_weakest_ear_training_skills,
  summarize_ear_training_session,
} from "./progress";

const scope = globalThis as { __SONVIRA_HOST__?: unknown };
let backend: InvokeBackend;

beforeAll(() => {
  backend = InvokeBackend.start();
  scope.__SONVIRA_HOST__ = backend;
});

afterAll(async () => {
  delete scope.__SONVIRA_HOST__;
  await backend?.stop();
});

/** Plays a whole session, answering every `wrongEvery`-th round wrongly, and makes its record. */
function played_record(progress: EarTrainingProgress, course: (typeof EAR_TRAINING_COURSES)[number], difficulty: (typeof EAR_TRAINING_DIFFICULTIES)[number], seed: number, wrongEvery: number) {
  const plan = build_ear_training_session(difficulty, seed, course, rank_weakest_ear_training_skills(progress, course));
  const results = plan.rounds.map((round, index) => {
    const wrong = round.answerOptions.find((option) => option !== round.correctAnswerId)!;
    return check_ear_training_answer(round, (index + 1) % wrongEvery === 0 ? wrong : round.correctAnswerId);
  });
  return make_ear_training_session_record(course, difficulty, summarize_ear_training_session(results, course), 1_700_000_000_000 + seed);
}

describe("ear-training progress in the backend", () => {
  it("starts empty, stores a session of every course and difficulty, and keeps what the engine keeps", async () => {
    expect(await load_ear_training_progress()).toEqual(empty_ear_training_progress());
    let local = empty_ear_training_progress();
    let stored = local;
    let seed = 1;
    for (let repeat = 0; repeat < 3; repeat += 1) {
      for (const course of EAR_TRAINING_COURSES) {
        for (const difficulty of EAR_TRAINING_DIFFICULTIES) {
          const record = played_record(stored, course, difficulty, seed, 2 + (seed % 4));
          seed += 1;
          stored = await record_ear_training_session(record);
          local = append_ear_training_session(local, record);
          expect(stored).toEqual(local);
        }
      }
    }
    // Eighteen so far; seven more pass the limit of 24, and the oldest go first.
    for (let i = 0; i < 7; i += 1) {
      const record = played_record(stored, "fundamentals", "precise", seed, 3);
      seed += 1;
      stored = await record_ear_training_session(record);
      local = append_ear_training_session(local, record);
    }
    expect(stored.sessions).toHaveLength(24);
    expect(stored).toEqual(local);
    expect(await load_ear_training_progress()).toEqual(local);
    expect(await reset_ear_training_progress()).toEqual(empty_ear_training_progress());
    expect(await load_ear_training_progress()).toEqual(empty_ear_training_progress());
  });

  it("refuses a record that breaks the backend's rules, with its rule text", async () => {
    const record = played_record(empty_ear_training_progress(), "fundamentals", "starter", 5, 2);
    await expect(record_ear_training_session({ ...record, completedAtMs: 0 })).rejects.toBe(
      "Ear training progress is invalid: completion time must be positive",
    );
    await expect(record_ear_training_session({ ...record, bySkill: record.bySkill.slice(1) })).rejects.toMatch(
      /^Ear training progress is invalid: /,
    );
    expect(await load_ear_training_progress()).toEqual(empty_ear_training_progress());
  });
});
