import { describe, expect, it } from "vitest";
import { renderHook } from "@testing-library/react";
import { useEffect } from "react";
import { answer_scope, useScreenAnswers } from "./lateAnswers";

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

describe("useScreenAnswers", () => {
  function pending() {
    let settle!: (answer: string) => void;
    const promise = new Promise<string>((resolve) => {
      settle = resolve;
    });
    return { promise, settle };
  }

  it.each([
    { name: "an answer while the screen is shown arrives", strict: false, unmountFirst: false, seen: ["late"] },
    { name: "an answer after the screen went is dropped", strict: false, unmountFirst: true, seen: [] },
    { name: "a screen under the development check hears its answers", strict: true, unmountFirst: false, seen: ["late"] },
  ])("$name", async ({ strict, unmountFirst, seen }) => {
    const heard: string[] = [];
    const command = pending();
    const { result, unmount } = renderHook(() => useScreenAnswers(), { reactStrictMode: strict });
    const scope = result.current;
    scope.follow(command.promise, (answer) => heard.push(answer));
    expect(scope.dropped()).toBe(false);
    if (unmountFirst) unmount();
    expect(scope.dropped()).toBe(unmountFirst);
    command.settle("late");
    await settle();
    expect(heard).toEqual(seen);
  });

  it("an effect's answer asked for on the development check's first mount still arrives after the second", async () => {
    const heard: string[] = [];
    const command = pending();
    // The effect takes a one-time request, as a screen does: only the first mount asks for it.
    let taken = false;
    renderHook(
      () => {
        const answers = useScreenAnswers();
        useEffect(() => {
          if (taken) return;
          taken = true;
          answers.follow(command.promise, (answer) => heard.push(answer));
        }, [answers]);
      },
      { reactStrictMode: true },
    );
    command.settle("late");
    await settle();
    expect(heard).toEqual(["late"]);
  });

  it("keeps one object across renders, so effects that name it do not run again", () => {
    const { result, rerender } = renderHook(() => useScreenAnswers());
    const first = result.current;
    rerender();
    expect(result.current).toBe(first);
  });
});
