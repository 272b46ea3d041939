// The rule of one slot's volume slider, without rendering. The slider shows the value the user chose until
// the engine has answered every send of it, so a key press or a drag always steps from what is on screen,
// however far the engine's answers lag behind. One send is on its way at a time; values chosen meanwhile
// wait, and only the newest of them is sent when the engine answers. A release commits the value of the
// changes made since the previous release, once.

export interface VolumeSliderState {
  /** The value the user chose last while the engine has not answered all of its sends; none when settled. */
  held: number | null;
  /** A send is on its way to the engine. */
  inFlight: boolean;
  /** The newest value chosen while a send was on its way: the next send. */
  queued: number | null;
  /** The value of the changes since the last release: what the next release commits. */
  unreleased: number | null;
}

export const idle_volume_slider: VolumeSliderState = Object.freeze({ held: null, inFlight: false, queued: null, unreleased: null });

/** What the slider shows: the user's unconfirmed value, else the engine's. */
export function shown_volume(state: VolumeSliderState, engineVolume: number): number {
  return state.held ?? engineVolume;
}

export interface VolumeStep {
  state: VolumeSliderState;
  /** The value to send now, none when nothing is to be sent. */
  send: number | null;
}

/** A change of the slider (a drag step or a key press): sent at once, or kept for when the engine answers. */
export function volume_changed(state: VolumeSliderState, value: number): VolumeStep {
  if (state.inFlight) return { state: { ...state, held: value, queued: value, unreleased: value }, send: null };
  return { state: { held: value, inFlight: true, queued: null, unreleased: value }, send: value };
}

export interface VolumeAnswer extends VolumeStep {
  /** Every chosen value has been answered: the engine's state is what the slider shows from now on. */
  settled: boolean;
}

/**
 * The engine has answered (or refused) the send on its way. A waiting value goes out next; with none, the
 * slider follows the engine again. After a refusal that is the engine's unchanged value.
 */
export function volume_answered(state: VolumeSliderState): VolumeAnswer {
  if (state.queued !== null) {
    return { state: { ...state, inFlight: true, queued: null }, send: state.queued, settled: false };
  }
  return { state: { ...state, held: null, inFlight: false }, send: null, settled: true };
}

/** A release (pointer up, key up, focus lost): the value to commit, none when nothing changed since the last. */
export function volume_released(state: VolumeSliderState): { state: VolumeSliderState; commit: number | null } {
  if (state.unreleased === null) return { state, commit: null };
  return { state: { ...state, unreleased: null }, commit: state.unreleased };
}
