import { describe, expect, it } from "vitest";
import { cancel_until_stopped } from "./cancelCheck";

/**
 * One scripted cancel: each answer of the backend ("found", "missing", "refused"), and after which ask
 * (1-based) the job stops being current, before that ask's answer ("before") or during the wait after it.
 */
interface Script {
  name: string;
  answers: ("found" | "missing" | "refused")[];
  endsAt?: { ask: number; when: "before-answer" | "during-wait" };
  attempts?: number;
  outcome: string;
  asks: number;
  waits: number;
  cancelling: number;
}

async function run(script: Script) {
  let asks = 0;
  let waits = 0;
  let cancelling = 0;
  let current = true;
  const outcome = await cancel_until_stopped({
    cancel: async () => {
      asks += 1;
      const answer = script.answers[Math.min(asks, script.answers.length) - 1];
      if (script.endsAt?.ask === asks && script.endsAt.when === "before-answer") current = false;
      if (answer === "refused") throw new Error("refused");
      return answer === "found";
    },
    isCurrent: () => current,
    onCancelling: () => (cancelling += 1),
    wait: async (ms) => {
      expect(ms).toBe(100);
      waits += 1;
      if (script.endsAt?.ask === asks && script.endsAt.when === "during-wait") current = false;
    },
    attempts: script.attempts,
  });
  return { outcome, asks, waits, cancelling };
}

describe("cancel_until_stopped", () => {
  it.each<Script>([
    { name: "found at once", answers: ["found"], outcome: "found", asks: 1, waits: 0, cancelling: 1 },
    { name: "not started yet, found on the third ask", answers: ["missing", "missing", "found"], outcome: "found", asks: 3, waits: 2, cancelling: 1 },
    { name: "the ask is refused", answers: ["refused"], outcome: "refused", asks: 1, waits: 0, cancelling: 0 },
    { name: "refused on a later ask", answers: ["missing", "refused"], outcome: "refused", asks: 2, waits: 1, cancelling: 1 },
    {
      name: "the check ended before the first answer came: its outcome stays",
      answers: ["found"],
      endsAt: { ask: 1, when: "before-answer" },
      outcome: "ended",
      asks: 1,
      waits: 0,
      cancelling: 0,
    },
    {
      name: "the check ended while waiting to ask again",
      answers: ["missing"],
      endsAt: { ask: 2, when: "during-wait" },
      outcome: "ended",
      asks: 2,
      waits: 2,
      cancelling: 1,
    },
    { name: "never found: gives up after the last ask", answers: ["missing"], attempts: 4, outcome: "gave-up", asks: 4, waits: 4, cancelling: 1 },
  ])("$name", async (script) => {
    expect(await run(script)).toEqual({ outcome: script.outcome, asks: script.asks, waits: script.waits, cancelling: script.cancelling });
  });

  it("asks fifty times at the most by default", async () => {
    expect(await run({ name: "", answers: ["missing"], outcome: "", asks: 0, waits: 0, cancelling: 0 })).toEqual({
      outcome: "gave-up",
      asks: 50,
      waits: 50,
      cancelling: 1,
    });
  });
});
