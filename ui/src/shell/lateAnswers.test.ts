import { describe, expect, it } from "vitest";
import { answer_scope } from "./lateAnswers";

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("answer_scope", () => {
  it.each([
    { name: "an answer before the drop arrives", outcome: "answer", dropFirst: false, seen: ["answer:7"] },
    { name: "a failure before the drop arrives", outcome: "failure", dropFirst: false, seen: ["failure:refused"] },
    { name: "an answer after the drop is dropped", outcome: "answer", dropFirst: true, seen: [] },
    { name: "a failure after the drop is dropped", outcome: "failure", dropFirst: true, seen: [] },
  ])("$name", async ({ outcome, dropFirst, seen }) => {
    const scope = answer_scope();
    const heard: string[] = [];
    let settleCommand!: () => void;
    const command = new Promise<number>((resolve, reject) => {
      settleCommand = () => (outcome === "answer" ? resolve(7) : reject(new Error("refused")));
    });
    scope.follow(
      command,
      (answer) => heard.push(`answer:${answer}`),
      (failure) => heard.push(`failure:${(failure as Error).message}`),
    );
    if (dropFirst) scope.drop();
    settleCommand();
    await settle();
    expect(heard).toEqual(seen);
  });

  it("drops every answer of the scope, and a failure without a handler stays quiet", async () => {
    const scope = answer_scope();
    const heard: number[] = [];
    scope.follow(Promise.resolve(1), (answer) => heard.push(answer));
    await settle();
    scope.follow(Promise.resolve(2), (answer) => heard.push(answer));
    scope.follow(Promise.reject(new Error("quiet")), (answer) => heard.push(answer));
    scope.drop();
    await settle();
    expect(heard).toEqual([1]);
    // Another scope is not dropped with it.
    const other = answer_scope();
    other.follow(Promise.resolve(3), (answer) => heard.push(answer));
    await settle();
    expect(heard).toEqual([1, 3]);
  });
});
