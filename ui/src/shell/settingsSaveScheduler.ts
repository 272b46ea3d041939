import type { AppSettings } from "../types/records";

export const SCHEDULER_DISPOSED_MESSAGE = "Settings save scheduler was disposed.";

interface Waiter<T> {
  resolve(value: T): void;
  reject(reason: unknown): void;
}

type TimerId = ReturnType<typeof setTimeout>;

/** Runs a listener so that a throwing one cannot strand the promises that wait for the save. */
function notify(listener: () => void): void {
  try {
    listener();
  } catch (error) {
    queueMicrotask(() => {
      throw error;
    });
  }
}

export interface SettingsSaveSchedulerOptions {
  debounceMs: number;
  saveSettings: (settings: AppSettings) => Promise<AppSettings>;
  onSaved?: (saved: AppSettings) => void;
  onError?: (settings: AppSettings, error: unknown) => void;
  setTimeoutFn?: (callback: () => void, ms: number) => TimerId;
  clearTimeoutFn?: (id: TimerId) => void;
}

/**
 * Saves the settings record with at most one save in flight, the newest record always last.
 * `schedule` debounces running changes (a slider); `saveNow` saves at once and answers with that
 * save's result; `flush` waits for whatever is pending (used before the window closes).
 */
export class SettingsSaveScheduler {
  private readonly debounceMs: number;
  private readonly saveSettings: (settings: AppSettings) => Promise<AppSettings>;
  private readonly onSaved?: (saved: AppSettings) => void;
  private readonly onError?: (settings: AppSettings, error: unknown) => void;
  private readonly setTimeoutFn: (callback: () => void, ms: number) => TimerId;
  private readonly clearTimeoutFn: (id: TimerId) => void;

  private timerId: TimerId | null = null;
  private pendingSave: { settings: AppSettings; waiters: Waiter<AppSettings>[] } | null = null;
  private flushWaiters: Waiter<AppSettings | null>[] = [];
  private isSaving = false;
  private isDisposed = false;

  constructor(options: SettingsSaveSchedulerOptions) {
    this.debounceMs = options.debounceMs;
    this.saveSettings = options.saveSettings;
    this.onSaved = options.onSaved;
    this.onError = options.onError;
    this.setTimeoutFn = options.setTimeoutFn ?? ((callback, ms) => setTimeout(callback, ms));
    this.clearTimeoutFn = options.clearTimeoutFn ?? ((id) => clearTimeout(id));
  }

  schedule(settings: AppSettings): void {
    if (this.isDisposed) {
      return;
    }
    this.pendingSave = { settings, waiters: this.pendingSave?.waiters ?? [] };
    this.stopTimer();
    this.timerId = this.setTimeoutFn(() => {
      this.timerId = null;
      this.runFlush();
    }, this.debounceMs);
  }

  saveNow(settings: AppSettings): Promise<AppSettings> {
    if (this.isDisposed) {
      return Promise.reject(new Error(SCHEDULER_DISPOSED_MESSAGE));
    }
    this.stopTimer();
    return new Promise<AppSettings>((resolve, reject) => {
      const waiters = this.pendingSave?.waiters ?? [];
      waiters.push({ resolve, reject });
      this.pendingSave = { settings, waiters };
      this.runFlush();
    });
  }

  flush(): Promise<AppSettings | null> {
    if (this.isDisposed) {
      return Promise.reject(new Error(SCHEDULER_DISPOSED_MESSAGE));
    }
    this.stopTimer();
    if (!this.isSaving && this.pendingSave === null) {
      return Promise.resolve(null);
    }
    return new Promise<AppSettings | null>((resolve, reject) => {
      this.flushWaiters.push({ resolve, reject });
      this.runFlush();
    });
  }

  resume(): void {
    this.isDisposed = false;
  }

  dispose(): void {
    this.stopTimer();
    this.isDisposed = true;
    const error = new Error(SCHEDULER_DISPOSED_MESSAGE);
    const waiters = [...(this.pendingSave?.waiters ?? []), ...this.flushWaiters];
    this.pendingSave = null;
    this.flushWaiters = [];
    for (const waiter of waiters) {
      waiter.reject(error);
    }
  }

  private stopTimer(): void {
    if (this.timerId !== null) {
      this.clearTimeoutFn(this.timerId);
      this.timerId = null;
    }
  }

  private runFlush(): void {
    if (this.isDisposed || this.isSaving || this.pendingSave === null) {
      return;
    }
    const taken = this.pendingSave;
    this.pendingSave = null;
    this.isSaving = true;
    let request: Promise<AppSettings>;
    try {
      request = this.saveSettings(taken.settings);
    } catch (error) {
      request = Promise.reject(error);
    }
    request
      .then(
        (saved) => {
          if (!this.isDisposed && this.pendingSave === null) {
            notify(() => this.onSaved?.(saved));
            const flushWaiters = this.flushWaiters;
            this.flushWaiters = [];
            for (const waiter of flushWaiters) {
              waiter.resolve(saved);
            }
          }
          for (const waiter of taken.waiters) {
            waiter.resolve(saved);
          }
        },
        (error: unknown) => {
          if (!this.isDisposed) {
            notify(() => this.onError?.(taken.settings, error));
          }
          const flushWaiters = this.flushWaiters;
          this.flushWaiters = [];
          for (const waiter of [...flushWaiters, ...taken.waiters]) {
            waiter.reject(error);
          }
        },
      )
      .finally(() => {
        this.isSaving = false;
        if (!this.isDisposed && this.pendingSave !== null && this.timerId === null) {
          this.runFlush();
        }
      });
  }
}
