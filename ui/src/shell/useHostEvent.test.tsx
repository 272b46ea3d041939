import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useHostEvent, type HostEventHandler } from "./useHostEvent";

/** A host subscription whose answer the test gives: it resolves or fails when told. */
function scriptedListen() {
  const state = {
    calls: 0,
    stopped: 0,
    handler: null as HostEventHandler<number> | null,
    settle: null as null | { resolve: (stop: () => void) => void; reject: (reason: unknown) => void },
  };
  const listen = (handler: HostEventHandler<number>) => {
    state.calls += 1;
    state.handler = handler;
    return new Promise<() => void>((resolve, reject) => {
      state.settle = { resolve, reject };
    });
  };
  const answer = async (how: "resolve" | "reject") => {
    await act(async () => {
      if (how === "resolve") state.settle!.resolve(() => (state.stopped += 1));
      else state.settle!.reject(new Error("no events"));
    });
  };
  return { state, listen, answer };
}

describe("useHostEvent", () => {
  it.each([
    { name: "answer before unmount, stopped on unmount", answerFirst: true, how: "resolve" as const, stopped: 1, unavailable: 0 },
    { name: "answer after unmount, stopped when it arrives", answerFirst: false, how: "resolve" as const, stopped: 1, unavailable: 0 },
    { name: "failure while mounted is reported", answerFirst: true, how: "reject" as const, stopped: 0, unavailable: 1 },
    { name: "failure after unmount is not reported", answerFirst: false, how: "reject" as const, stopped: 0, unavailable: 0 },
  ])("$name", async ({ answerFirst, how, stopped, unavailable }) => {
    const { state, listen, answer } = scriptedListen();
    let failures = 0;
    const view = renderHook(() => useHostEvent(listen, () => undefined, { onUnavailable: () => (failures += 1) }));
    if (answerFirst) await answer(how);
    view.unmount();
    if (!answerFirst) await answer(how);
    expect(state.stopped).toBe(stopped);
    expect(failures).toBe(unavailable);
  });

  it("subscribes only while enabled and ends the subscription when disabled", async () => {
    const { state, listen, answer } = scriptedListen();
    const view = renderHook(({ enabled }) => useHostEvent(listen, () => undefined, { enabled }), {
      initialProps: { enabled: false },
    });
    expect(state.calls).toBe(0);
    view.rerender({ enabled: true });
    expect(state.calls).toBe(1);
    await answer("resolve");
    view.rerender({ enabled: false });
    expect(state.stopped).toBe(1);
    view.unmount();
    expect(state.stopped).toBe(1);
  });

  it("hands each event to the latest handler without subscribing again, and its promise to the host", async () => {
    const { state, listen, answer } = scriptedListen();
    const seen: string[] = [];
    const view = renderHook(
      ({ tag }) =>
        useHostEvent(listen, async (payload: number) => {
          seen.push(`${tag}:${payload}`);
        }),
      { initialProps: { tag: "first" } },
    );
    await answer("resolve");
    await state.handler!(1);
    view.rerender({ tag: "second" });
    const result = state.handler!(2);
    expect(result).toBeInstanceOf(Promise);
    await result;
    expect(seen).toEqual(["first:1", "second:2"]);
    expect(state.calls).toBe(1);
    view.unmount();
    // An event the host still delivers after the end reaches nobody.
    await state.handler!(3);
    expect(seen).toEqual(["first:1", "second:2"]);
  });
});
