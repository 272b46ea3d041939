// The one pseudo-random source of the Ear Lab: a 32-bit xorshift, so that a seed always gives the same
// session plan and the same test sound on every machine.

export type SeededRandom = () => number;

/**
 * A generator of numbers in [0, 1) from a 32-bit state. The seed is taken as an unsigned 32-bit integer;
 * a zero state would never leave zero, so it starts from 1 instead.
 */
export function create_seeded_random(seed: number): SeededRandom {
  let state = (Number.isFinite(seed) ? seed : 0) >>> 0;
  if (state === 0) {
    state = 1;
  }
  return () => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state / 4294967296;
  };
}

/** A Fisher-Yates shuffle of a copy of `items`, drawing from `random`. */
export function seeded_shuffle<T>(items: readonly T[], random: SeededRandom): T[] {
  const copy = items.slice();
  for (let i = copy.length - 1; i >= 1; i -= 1) {
    const j = Math.floor(random() * (i + 1));
    const held = copy[i];
    copy[i] = copy[j];
    copy[j] = held;
  }
  return copy;
}
