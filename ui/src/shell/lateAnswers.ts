// Answers that arrive after the screen stopped waiting for them (it was left, or asked again with other
// input) are dropped: an effect follows its commands' answers through one scope and drops the scope in
// its clean-up.

export interface AnswerScope {
  /** Hands the answer, or the failure, of `promise` on while the scope is not dropped. */
  follow<T>(promise: Promise<T>, onAnswer: (answer: T) => void, onFailure?: (failure: unknown) => void): void;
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
    drop: () => {
      dropped = true;
    },
  };
}
