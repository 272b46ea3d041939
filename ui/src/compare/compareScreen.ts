// What Compare's hooks share of the screen, taken whole: where the answers land, the engine's state the
// screen shows and the ways it writes it, the slots' names and its status line. The screen builds it once a
// render (ReferencePlayer); a hook that needs another piece of the screen finds it here.

import type { AnswerScope } from "../shell/lateAnswers";
import type { CompareMode } from "../shell/screenProps";
import type { StatusLine, StatusLineKind } from "../shell/statusLine";
import type { AppLanguage, PlaybackSlotId, PlaybackState } from "../types/records";

export interface CompareScreen {
  desktop: boolean;
  answers: AnswerScope;
  language: AppLanguage;
  /** The engine's state as the screen shows it. */
  playback: PlaybackState;
  setPlayback: (state: PlaybackState) => void;
  /** One command of a user action at a time: the screen is busy while it runs. */
  setBusy: (busy: boolean) => void;
  setMode: (mode: CompareMode) => void;
  /** The slot's name in the mode the screen shows. */
  label: (slot: PlaybackSlotId) => string;
  report: (text: string, kind?: StatusLineKind) => void;
  /** Writes the status line alone, without a notification. */
  setStatusLine: (line: StatusLine) => void;
  /** A failure reads as one on the line and in the notification. */
  reportFailure: (error: unknown, failure: string) => void;
}
