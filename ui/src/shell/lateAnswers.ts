// Answers that arrive after the screen stopped waiting for them (it was left, or asked again with other
// input) are dropped: an effect follows its commands' answers through one scope and drops the scope in
// its clean-up, and a screen's own handlers follow theirs through the screen's scope (`useScreenAnswers`),
// dropped when the screen goes.

import { useEffect, useState } from "react";

export interface AnswerScope {
  /** Hands the answer, or the failure, of `promise` on while the scope is not dropped. */
  follow<T>(promise: Promise<T>, onAnswer: (answer: T) => void, onFailure?: (failure: unknown) => void): void;
  /** True once the scope is dropped: a sequence of awaited commands asks it after each step. */
  dropped: () => boolean;
  /** Stops every answer still on its way from reaching the screen. */
  drop: () => void;
}

// A scope whose answers pass while `state.dropped` is false.
function gated_scope(state: { dropped: boolean }): AnswerScope {
  return {
    follow(promise, onAnswer, onFailure) {
      promise.then(
        (answer) => {
          if (!state.dropped) onAnswer(answer);
        },
        (failure: unknown) => {
          if (!state.dropped) onFailure?.(failure);
        },
      );
    },
    dropped: () => state.dropped,
    drop: () => {
      state.dropped = true;
    },
  };
}

export function answer_scope(): AnswerScope {
  return gated_scope({ dropped: false });
}

/**
 * The scope of a mounted screen: one object for the screen's whole life, which hands answers on while the
 * screen is shown and drops them once it is gone. React's development check unmounts and mounts every
 * screen again at once; the screen then takes its scope up again, so a request an effect took on the first
 * mount still gets its answers.
 */
export function useScreenAnswers(): AnswerScope {
  const [screen] = useState(() => {
    const state = { dropped: false };
    return { state, scope: gated_scope(state) };
  });
  useEffect(() => {
    screen.state.dropped = false;
    return screen.scope.drop;
  }, [screen]);
  return screen.scope;
}
