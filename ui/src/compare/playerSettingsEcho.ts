// Which stored player settings the Compare screen sends to the engine. The screen reports settings itself
// (its commits and what the engine answered); the shell's copy of them can come back late, after newer ones,
// from the settings saves. Such an echo is never sent to the engine again, which already holds what came
// after it; nor is the value last sent or reported.

/** The signatures (playerModel's settings_signature) last sent or reported, and those the screen reported lately. */
export interface SettingsEcho {
  last: string;
  own: readonly string[];
}

export const NO_SETTINGS_REPORTED: SettingsEcho = Object.freeze({ last: "", own: Object.freeze([]) });

/** How many of its own reports the screen remembers. */
export const OWN_SETTINGS_KEPT = 64;

/** After the screen reported `signature` itself. */
export function settings_reported(echo: SettingsEcho, signature: string): SettingsEcho {
  return { last: signature, own: [...echo.own.slice(-(OWN_SETTINGS_KEPT - 1)), signature] };
}

/** Whether stored settings with `signature` go to the engine. */
export function settings_to_send(echo: SettingsEcho, signature: string): boolean {
  return signature !== echo.last && !echo.own.includes(signature);
}

/** After the settings with `signature` were sent. */
export function settings_sent(echo: SettingsEcho, signature: string): SettingsEcho {
  return { ...echo, last: signature };
}
