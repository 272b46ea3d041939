// A screen's reports run one at a time: while one is saved (or imported), the buttons are disabled, and
// this guard drops a second start that comes before the screen has drawn them disabled (a double click).

/** Runs at most one task; `onChange` hears which kind runs, then null when it has ended. */
export class OneAtATime<K> {
  private current: K | null = null;

  constructor(private readonly onChange: (running: K | null) => void = () => undefined) {}

  /** The kind that runs now, or null. */
  get running(): K | null {
    return this.current;
  }

  /**
   * Runs `task` unless another task runs: true when it ran (its failure reaches the caller after the guard
   * is free again), false when it was dropped.
   */
  async run(kind: K, task: () => Promise<void>): Promise<boolean> {
    if (this.current !== null) return false;
    this.current = kind;
    this.onChange(kind);
    try {
      await task();
    } finally {
      this.current = null;
      this.onChange(null);
    }
    return true;
  }
}
