// Settings saves hold back until the page has read the stored record. Every save sends the whole record, so
// one made from the defaults would put them over what is stored (another language, the onboarding seen).
// Until the record arrives, the gate keeps only the fields the user changed; then it lays them over the
// stored record and saves that once, and every caller that waited hears how that save went.

import type { AppSettings, ReferencePlayerSettings } from "../types/records";

/** What the gate hands the records to once it is open (the shell's `SettingsSaveScheduler`). */
export interface SettingsSaver {
  saveNow(settings: AppSettings): Promise<AppSettings>;
  schedule(settings: AppSettings): void;
}

/** The fields changed between two records; the player's settings field by field. */
export interface SettingsChanges {
  fields: Partial<Omit<AppSettings, "referencePlayer">>;
  player: Partial<ReferencePlayerSettings>;
}

const NO_CHANGES: SettingsChanges = Object.freeze({ fields: Object.freeze({}), player: Object.freeze({}) });

/** `changes` with what differs from `before` to `after` added (a later change of a field wins). */
export function add_settings_changes(changes: SettingsChanges, before: AppSettings, after: AppSettings): SettingsChanges {
  const fields: Record<string, unknown> = { ...changes.fields };
  const player: Record<string, unknown> = { ...changes.player };
  for (const key of Object.keys(after) as (keyof AppSettings)[]) {
    if (key === "referencePlayer") continue;
    if (after[key] !== before[key]) fields[key] = after[key];
  }
  const playerBefore = before.referencePlayer;
  const playerAfter = after.referencePlayer;
  for (const key of Object.keys(playerAfter) as (keyof ReferencePlayerSettings)[]) {
    if (playerAfter[key] !== playerBefore[key]) player[key] = playerAfter[key];
  }
  return { fields: fields as SettingsChanges["fields"], player: player as SettingsChanges["player"] };
}

/** The record `base` with `changes` laid over it. */
export function apply_settings_changes(base: AppSettings, changes: SettingsChanges): AppSettings {
  return { ...base, ...changes.fields, referencePlayer: { ...base.referencePlayer, ...changes.player } };
}

interface Waiter {
  resolve: (saved: AppSettings) => void;
  reject: (error: unknown) => void;
}

export class SettingsSaveGate {
  private opened = false;
  private held: SettingsChanges = NO_CHANGES;
  private heldCount = 0;
  private waiters: Waiter[] = [];

  constructor(private readonly saver: SettingsSaver) {}

  /** True once the stored record was read (or could not be). */
  isOpen(): boolean {
    return this.opened;
  }

  /** Saves `next` at once, or, before the stored record is read, holds what changed from `before`. */
  saveNow(before: AppSettings, next: AppSettings): Promise<AppSettings> {
    if (this.opened) return this.saver.saveNow(next);
    this.hold(before, next);
    return new Promise<AppSettings>((resolve, reject) => this.waiters.push({ resolve, reject }));
  }

  /** Saves `next` after the saver's pause, or holds what changed like `saveNow`. */
  schedule(before: AppSettings, next: AppSettings): void {
    if (this.opened) this.saver.schedule(next);
    else this.hold(before, next);
  }

  /**
   * Opens the gate once the stored record is read: `stored` as the interface takes it (null when it could not
   * be read, then `current`, the record shown, is what saves send, as they would after a failed read). Answers
   * the record to show: `stored` with the held changes over it. That record is saved when something was held
   * or `saveAgain` asks for it.
   */
  open(stored: AppSettings | null, saveAgain: boolean, current: AppSettings): AppSettings {
    if (this.opened) return stored ?? current;
    this.opened = true;
    const record = stored === null ? current : apply_settings_changes(stored, this.held);
    const waiters = this.waiters;
    const anyHeld = this.heldCount > 0;
    this.held = NO_CHANGES;
    this.heldCount = 0;
    this.waiters = [];
    if (anyHeld || saveAgain) {
      const saving = this.saver.saveNow(record);
      saving.then(
        (saved) => waiters.forEach((waiter) => waiter.resolve(saved)),
        (error: unknown) => waiters.forEach((waiter) => waiter.reject(error)),
      );
    }
    return record;
  }

  private hold(before: AppSettings, next: AppSettings): void {
    this.held = add_settings_changes(this.held, before, next);
    this.heldCount += 1;
  }
}
