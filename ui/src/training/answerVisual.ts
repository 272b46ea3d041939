// The shapes of the answer picture shown after checking a round: bar offsets and heights, and the pan
// dot, as numbers that the picture hands to the style sheet.

import type { EarTrainingRound } from "./exercises";

export type EarAnswerPicture =
  | { kind: "eq"; offsetsPx: number[] }
  | { kind: "gain"; heightsPercent: [number, number] }
  | { kind: "pan"; dotPercent: number }
  | { kind: "bars"; heightsPercent: number[] };

const nine = (height: (n: number) => number) => Array.from({ length: 9 }, (_, n) => height(n));

const HIGH_PASS_BARS = [20, 28, 38, 50, 64, 76, 86, 92, 96];

export function ear_answer_picture(round: EarTrainingRound): EarAnswerPicture {
  const answer = round.correctAnswerId;
  switch (round.skill) {
    case "eq": {
      const sign = answer === "boost" ? 1 : -1;
      // Written as 0 + … so that a bar without a shift reads 0, never −0.
      return { kind: "eq", offsetsPx: Array.from({ length: 11 }, (_, k) => 0 + sign * Math.max(0, 1 - Math.abs(k - 5) / 4) * 13) };
    }
    case "gain":
      return { kind: "gain", heightsPercent: answer === "louder" ? [58, 82] : [82, 58] };
    case "pan": {
      const pan = Math.min(1, Math.max(-1, round.pan ?? 0));
      return { kind: "pan", dotPercent: ((pan + 1) / 2) * 100 };
    }
    case "filter":
      return { kind: "bars", heightsPercent: answer === "high-pass" ? HIGH_PASS_BARS.slice() : HIGH_PASS_BARS.slice().reverse() };
    case "compression-ratio": {
      const s = answer === "strong" ? 64 : 84;
      return { kind: "bars", heightsPercent: [24, 48, s, 42, 30, 70, 36, s, 28] };
    }
    case "compression-attack":
      return { kind: "bars", heightsPercent: [answer === "fast" ? 58 : 96, 72, 54, 43, 36, 31, 28, 25, 22] };
    case "compression-release": {
      const step = answer === "fast" ? 10 : 5;
      return { kind: "bars", heightsPercent: nine((n) => Math.max(24, 94 - n * step)) };
    }
    case "distortion": {
      const t = answer === "heavy-drive" ? 46 : 28;
      return { kind: "bars", heightsPercent: [t, 76, 92, 78, t, 76, 92, 78, t] };
    }
    case "delay": {
      const spacing = answer === "long-delay" ? 4 : 2;
      return { kind: "bars", heightsPercent: nine((n) => (n === 0 ? 96 : n % spacing === 0 ? Math.max(24, 78 - 5 * n) : 10)) };
    }
    case "reverb": {
      const step = answer === "hall" ? 7 : 12;
      return { kind: "bars", heightsPercent: nine((n) => Math.max(16, 96 - n * step)) };
    }
  }
}
