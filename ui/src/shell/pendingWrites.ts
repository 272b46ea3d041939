// The files the user has asked to save through a save dialog and whose writing has not ended yet (a report
// being built and written). The window's close waits for them, as it waits for the notes and the settings,
// but only so long: a write that hangs does not keep the window open for good.

export class PendingWrites {
  private readonly running = new Set<Promise<unknown>>();

  /** Counts `write` as running until it ends, however it ends; gives it back unchanged. */
  track<T>(write: Promise<T>): Promise<T> {
    const entry: Promise<unknown> = write.then(
      () => undefined,
      () => undefined,
    );
    this.running.add(entry);
    void entry.then(() => this.running.delete(entry));
    return write;
  }

  get size(): number {
    return this.running.size;
  }

  /**
   * Resolves once every write running now (and every one started meanwhile) has ended, or after `boundMs`,
   * whichever comes first: true when they all ended.
   */
  async settled(boundMs: number): Promise<boolean> {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const late = new Promise<false>((resolve) => {
      timer = setTimeout(() => resolve(false), boundMs);
    });
    try {
      while (this.running.size > 0) {
        const ended = await Promise.race([Promise.all([...this.running]).then(() => true as const), late]);
        if (!ended) return false;
      }
      return true;
    } finally {
      clearTimeout(timer);
    }
  }
}

/** The one instance the whole interface shares; the window's close waits for it. */
export const pendingWrites = new PendingWrites();
