import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AppSettings, TrackProject } from "../types/records";
import { DEFAULT_SETTINGS } from "./defaultSettings";
import { NotesAutosave } from "./notesAutosave";
import { SCHEDULER_DISPOSED_MESSAGE, SettingsSaveScheduler } from "./settingsSaveScheduler";

interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const settingsWith = (patch: Partial<AppSettings>): AppSettings => ({ ...DEFAULT_SETTINGS, ...patch });

/** A save function whose answers the test releases one by one. */
function manualSaves() {
  const calls: { settings: AppSettings; answer: Deferred<AppSettings> }[] = [];
  const saveSettings = vi.fn((settings: AppSettings) => {
    const answer = deferred<AppSettings>();
    calls.push({ settings, answer });
    return answer.promise;
  });
  return { calls, saveSettings };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("SettingsSaveScheduler", () => {
  it("debounces: two schedules within 250 ms save only the second record, once", async () => {
    const saveSettings = vi.fn(async (settings: AppSettings) => settings);
    const onSaved = vi.fn();
    const scheduler = new SettingsSaveScheduler({ debounceMs: 250, saveSettings, onSaved });
    scheduler.schedule(settingsWith({ reduceMotion: true }));
    await vi.advanceTimersByTimeAsync(200);
    scheduler.schedule(settingsWith({ interfaceDensity: "compact" }));
    await vi.advanceTimersByTimeAsync(249);
    expect(saveSettings).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(saveSettings).toHaveBeenCalledTimes(1);
    expect(saveSettings.mock.calls[0][0].interfaceDensity).toBe("compact");
    expect(saveSettings.mock.calls[0][0].reduceMotion).toBe(false);
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("keeps one save in flight; saveNow during a save runs right after with the newest record", async () => {
    const { calls, saveSettings } = manualSaves();
    const onSaved = vi.fn();
    const scheduler = new SettingsSaveScheduler({ debounceMs: 250, saveSettings, onSaved });
    const first = scheduler.saveNow(settingsWith({ language: "en" }));
    const second = scheduler.saveNow(settingsWith({ language: "ru" }));
    expect(calls).toHaveLength(1);

    const firstAnswer = settingsWith({ language: "en", onboardingVersion: 1 });
    calls[0].answer.resolve(firstAnswer);
    await expect(first).resolves.toBe(firstAnswer);
    expect(onSaved).not.toHaveBeenCalled(); // a newer record was waiting
    expect(calls).toHaveLength(2);
    expect(calls[1].settings.language).toBe("ru");

    const secondAnswer = settingsWith({ language: "ru", onboardingVersion: 2 });
    calls[1].answer.resolve(secondAnswer);
    await expect(second).resolves.toBe(secondAnswer);
    expect(onSaved).toHaveBeenCalledTimes(1);
    expect(onSaved).toHaveBeenCalledWith(secondAnswer);
  });

  it("saveNow cancels a debounced save and takes over its record's waiters", async () => {
    const saveSettings = vi.fn(async (settings: AppSettings) => settings);
    const scheduler = new SettingsSaveScheduler({ debounceMs: 250, saveSettings });
    scheduler.schedule(settingsWith({ reduceMotion: true }));
    const saved = await scheduler.saveNow(settingsWith({ reduceMotion: false, language: "en" }));
    await vi.advanceTimersByTimeAsync(500);
    expect(saveSettings).toHaveBeenCalledTimes(1);
    expect(saved.language).toBe("en");
  });

  it("flush resolves at once with none when idle, and with the saved record when something waits", async () => {
    const saveSettings = vi.fn(async (settings: AppSettings) => settings);
    const scheduler = new SettingsSaveScheduler({ debounceMs: 250, saveSettings });
    await expect(scheduler.flush()).resolves.toBeNull();
    expect(saveSettings).not.toHaveBeenCalled();

    scheduler.schedule(settingsWith({ interfaceDensity: "compact" }));
    const flushed = await scheduler.flush();
    expect(flushed?.interfaceDensity).toBe("compact");
    expect(saveSettings).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(saveSettings).toHaveBeenCalledTimes(1);
  });

  it("flush during a running save waits for it", async () => {
    const { calls, saveSettings } = manualSaves();
    const scheduler = new SettingsSaveScheduler({ debounceMs: 250, saveSettings });
    void scheduler.saveNow(settingsWith({ language: "en" }));
    let flushed: AppSettings | null | undefined;
    void scheduler.flush().then((value) => (flushed = value));
    await Promise.resolve();
    expect(flushed).toBeUndefined();
    calls[0].answer.resolve(settingsWith({ language: "en" }));
    await vi.advanceTimersByTimeAsync(0);
    expect(flushed?.language).toBe("en");
  });

  it("a failed save reports once and rejects every promise that waited for it", async () => {
    const { calls, saveSettings } = manualSaves();
    const onError = vi.fn();
    const onSaved = vi.fn();
    const scheduler = new SettingsSaveScheduler({ debounceMs: 250, saveSettings, onError, onSaved });
    const record = settingsWith({ language: "en" });
    const now = scheduler.saveNow(record);
    const flushed = scheduler.flush();
    calls[0].answer.reject("Storage I/O error: disk full");
    await expect(now).rejects.toBe("Storage I/O error: disk full");
    await expect(flushed).rejects.toBe("Storage I/O error: disk full");
    expect(onError).toHaveBeenCalledTimes(1);
    expect(onError).toHaveBeenCalledWith(record, "Storage I/O error: disk full");
    expect(onSaved).not.toHaveBeenCalled();

    // the next change saves the whole record again
    const again = scheduler.saveNow(settingsWith({ language: "ru" }));
    calls[1].answer.resolve(settingsWith({ language: "ru" }));
    await expect(again).resolves.toMatchObject({ language: "ru" });
  });

  it("a debounced record that arrives during a save waits for its own timer", async () => {
    const { calls, saveSettings } = manualSaves();
    const scheduler = new SettingsSaveScheduler({ debounceMs: 250, saveSettings });
    void scheduler.saveNow(settingsWith({ language: "en" }));
    scheduler.schedule(settingsWith({ referencePlayer: { trackAVolume: 0.5, referenceBVolume: 1, loudnessMatchEnabled: false } }));
    calls[0].answer.resolve(settingsWith({ language: "en" }));
    await vi.advanceTimersByTimeAsync(100);
    expect(calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(150);
    expect(calls).toHaveLength(2);
    expect(calls[1].settings.referencePlayer.trackAVolume).toBe(0.5);
  });

  it("dispose rejects the waiting saveNow and refuses new work until resumed", async () => {
    const { calls, saveSettings } = manualSaves();
    const onSaved = vi.fn();
    const onError = vi.fn();
    const scheduler = new SettingsSaveScheduler({ debounceMs: 250, saveSettings, onSaved, onError });
    void scheduler.saveNow(settingsWith({ language: "en" }));
    const waiting = scheduler.saveNow(settingsWith({ language: "ru" }));
    scheduler.dispose();
    await expect(waiting).rejects.toThrow(SCHEDULER_DISPOSED_MESSAGE);
    await expect(scheduler.saveNow(DEFAULT_SETTINGS)).rejects.toThrow(SCHEDULER_DISPOSED_MESSAGE);
    await expect(scheduler.flush()).rejects.toThrow(SCHEDULER_DISPOSED_MESSAGE);
    scheduler.schedule(DEFAULT_SETTINGS);
    await vi.advanceTimersByTimeAsync(1000);
    calls[0].answer.resolve(settingsWith({ language: "en" }));
    await vi.advanceTimersByTimeAsync(0);
    expect(calls).toHaveLength(1);
    expect(onSaved).not.toHaveBeenCalled();

    scheduler.resume();
    const saved = scheduler.saveNow(settingsWith({ language: "ru" }));
    calls[1].answer.resolve(settingsWith({ language: "ru" }));
    await expect(saved).resolves.toMatchObject({ language: "ru" });
  });
});

describe("NotesAutosave", () => {
  const projects = (id: string): TrackProject[] => [{ id, name: id, notes: "", notesUpdatedAtMs: 0 } as TrackProject];

  it("saves A then B in one flush 500 ms after the last keystroke", async () => {
    const saveNotes = vi.fn(async (projectId: string) => projects(projectId));
    const autosave = new NotesAutosave({ debounceMs: 500, saveNotes });
    const savedA = vi.fn();
    autosave.schedule("A", "a1", { onSaved: savedA });
    await vi.advanceTimersByTimeAsync(300);
    autosave.schedule("A", "a2", { onSaved: savedA });
    autosave.schedule("B", "b1");
    await vi.advanceTimersByTimeAsync(499);
    expect(saveNotes).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(saveNotes.mock.calls).toEqual([
      ["A", "a2"],
      ["B", "b1"],
    ]);
    expect(savedA).toHaveBeenCalledTimes(1);
    expect(savedA).toHaveBeenCalledWith(projects("A"));
  });

  it("saves notes typed during a flush once more right after it", async () => {
    const answers: Deferred<TrackProject[]>[] = [];
    const saveNotes = vi.fn(() => {
      const answer = deferred<TrackProject[]>();
      answers.push(answer);
      return answer.promise;
    });
    const autosave = new NotesAutosave({ debounceMs: 500, saveNotes });
    autosave.schedule("A", "first");
    const flushed = autosave.flush();
    expect(saveNotes).toHaveBeenCalledTimes(1);
    autosave.schedule("A", "second");
    const second = autosave.flush();
    answers[0].resolve(projects("A"));
    await vi.advanceTimersByTimeAsync(0);
    expect(saveNotes.mock.calls).toEqual([
      ["A", "first"],
      ["A", "second"],
    ]);
    answers[1].resolve(projects("A"));
    await Promise.all([flushed, second]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(saveNotes).toHaveBeenCalledTimes(2);
    expect(autosave.hasPending()).toBe(false);
  });

  it("a failing project does not stop the next one, and flush never rejects", async () => {
    const saveNotes = vi.fn(async (projectId: string) => {
      if (projectId === "A") {
        throw "Storage I/O error: locked";
      }
      return projects(projectId);
    });
    const autosave = new NotesAutosave({ debounceMs: 500, saveNotes });
    const errorA = vi.fn();
    const savedB = vi.fn();
    autosave.schedule("A", "x", { onError: errorA });
    autosave.schedule("B", "y", { onSaved: savedB });
    await expect(autosave.flush()).resolves.toBeUndefined();
    expect(errorA).toHaveBeenCalledWith("Storage I/O error: locked");
    expect(savedB).toHaveBeenCalledWith(projects("B"));
  });

  it("flush with nothing pending saves nothing", async () => {
    const saveNotes = vi.fn(async (projectId: string) => projects(projectId));
    const autosave = new NotesAutosave({ debounceMs: 500, saveNotes });
    await autosave.flush();
    expect(saveNotes).not.toHaveBeenCalled();
  });
});
