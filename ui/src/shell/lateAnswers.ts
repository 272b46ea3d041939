// Answers that arrive after the screen stopped waiting for them (it was left, or asked again with other
// input) are dropped: an effect follows its commands' answers through one scope and drops the scope in
// its clean-up, and a screen's own handlers follow theirs through the screen's scope (`useScreenAnswers`),
// dropped when the screen goes.

import { useEffect, useRef, useState } from "react";

export interface AnswerScope {
  /** Hands the answer, or the failure, of `promise` on while the scope is not dropped. */
  follow<T>(promise: Promise<T>, onAnswer: (answer: T) => void, onFailure?: (failure: unknown) => void): void;
  /** True once the scope is dropped: a sequence of awaited commands asks it after each step. */
  dropped: () => boolean;
  /** Stops every answer still on its way from reaching the screen. */
  drop: () => void;
}

export function answer_scope(): AnswerScope {
  let dropped = false;
  return {
    follow(promise, onAnswer, onFailure) {
      promise.then(
        (answer) => {
          if (!dropped) onAnswer(answer);
        },
        (failure: unknown) => {
          if (!dropped) onFailure?.(failure);
        },
      );
    },
    dropped: () => dropped,
    drop: () => {
      dropped = true;
    },
  };
}

/**
 * The scope of a mounted screen: one object for the screen's whole life, which hands answers on while the
 * screen is shown and drops them once it is gone. A screen mounted again (React's development check mounts
 * every screen twice) follows a fresh scope, so answers asked for by the earlier mount stay dropped.
 */
export function useScreenAnswers(): AnswerScope {
  const current = useRef<AnswerScope>(null);
  current.current ??= answer_scope();
  useEffect(() => {
    if (current.current === null || current.current.dropped()) current.current = answer_scope();
    const scope = current.current;
    return () => scope.drop();
  }, []);
  const [screen] = useState<AnswerScope>(() => ({
    follow: (promise, onAnswer, onFailure) => current.current!.follow(promise, onAnswer, onFailure),
    dropped: () => current.current!.dropped(),
    drop: () => current.current!.drop(),
  }));
  return screen;
}
