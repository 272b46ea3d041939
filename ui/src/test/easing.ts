// The sheet's standard easing as a function, for the tests that hold an animation to its eased path.

/** The standard easing, cubic-bezier(0.2, 0, 0, 1), at time x (0..1) of a segment. */
export function standard(x: number): number {
  const curve = (t: number, a: number, b: number) => 3 * a * (1 - t) ** 2 * t + 3 * b * (1 - t) * t ** 2 + t ** 3;
  let low = 0;
  let high = 1;
  for (let i = 0; i < 60; i += 1) {
    const middle = (low + high) / 2;
    if (curve(middle, 0.2, 0) < x) low = middle;
    else high = middle;
  }
  return curve((low + high) / 2, 0, 1);
}
