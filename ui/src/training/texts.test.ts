import { describe, expect, it } from "vitest";
import { earAnswerLabels, earLabTexts } from "../i18n/texts/earLab";
import { ear_answer_picture } from "./answerVisual";
import { build_ear_training_round, type EarTrainingDifficulty, type EarTrainingSkillKind } from "./exercises";
import { ear_answer_label, ear_lab_text, ear_round_explanation, ear_round_prompt } from "./texts";

const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((match) => match[1]).sort();
const SAME_IN_BOTH = new Set(["EQ", "A", "B", "Ear Lab"]);

const round = (skill: EarTrainingSkillKind, difficulty: EarTrainingDifficulty, draw: number) =>
  build_ear_training_round({ sessionSeed: 7, difficulty, roundNumber: 1, skill }, () => draw);

describe("Ear Lab texts", () => {
  it.each([
    ["screen texts", earLabTexts, 127],
    ["answer labels", earAnswerLabels, 21],
  ] as const)("has a Russian text for each of the %s, with the same placeholders", (_, dictionary, count) => {
    const keys = Object.keys(dictionary.en);
    expect(keys).toHaveLength(count);
    expect(Object.keys(dictionary.ru).sort()).toEqual([...keys].sort());
    for (const key of keys) {
      const en = (dictionary.en as Record<string, string>)[key];
      const ru = (dictionary.ru as Record<string, string>)[key];
      expect(ru.trim(), key).not.toBe("");
      expect(placeholders(ru), key).toEqual(placeholders(en));
      if (!SAME_IN_BOTH.has(en)) expect(ru, key).not.toBe(en);
    }
  });

  it("reads Russian for ru and English for any other language, filling every placeholder", () => {
    expect(ear_lab_text("ru", "resultTitle", { correct: 5, total: 6 })).toBe("Верно: 5 из 6");
    expect(ear_lab_text("en", "resultTitle", { correct: 5, total: 6 })).toBe("5 of 6 correct");
    expect(ear_lab_text("de", "start")).toBe("Start session");
    expect(ear_answer_label("ru", "hard-right")).toBe("Крайне справа");
    expect(ear_answer_label("fr", "low-pass")).toBe("Low-pass · darker");
  });

  it.each([
    ["gain", "standard", 0.9, "en", "B is 2.5 dB louder than A.", "How did the level change in B?"],
    ["gain", "standard", 0.1, "ru", "B тише A на 2,5 дБ.", "Как изменился уровень в B?"],
    ["eq", "starter", 0.9, "en", "B has more energy around 2 kHz. The pair is RMS-matched, so overall loudness is not the clue.", "What changed in B around 2 kHz?"],
    ["eq", "starter", 0.1, "ru", "В B меньше энергии в районе 250 Гц. Слушайте, как звук в этой области становится тоньше или отдалённее.", "Что изменилось в B в районе 250 Гц?"],
    ["filter", "starter", 0.2, "ru", "В B стоит ФНЧ на 900 Гц: высокие частоты ослаблены, и звук становится темнее.", "Какой фильтр изменил B?"],
    ["pan", "precise", 0.99, "en", "B moved to Far right on the stereo field.", "Where did the sound move in B?"],
    ["compression-ratio", "standard", 0.1, "ru", "В B соотношение 2,5:1. Слушайте, насколько плотно удерживаются пики: выровненный уровень убирает подсказку «громче — значит лучше».", "Насколько сильна компрессия в B?"],
    ["compression-attack", "standard", 0.9, "en", "B uses a slower 35 ms attack, so more of the transient passes before gain reduction.", "Is the compressor attack in B fast or slow?"],
    ["compression-release", "precise", 0.1, "en", "B recovers in about 130 ms. The level returns sooner between pulses.", "Is the compressor release in B fast or slow?"],
    ["distortion", "precise", 0.9, "ru", "В B гармонический перегруз с драйвом 4,2. Сравнивайте шероховатые верхние гармоники, а не общий уровень.", "Насколько сильно исказили B?"],
    ["delay", "starter", 0.1, "en", "The first repeat in B arrives after about 75 ms. Hear how far it separates from the dry sound.", "Is the delay in B short or long?"],
    ["reverb", "standard", 0.9, "en", "B has a 1.25 s decay. A short room stays compact; a hall leaves a longer, smoother tail.", "Which space does the reverb in B resemble?"],
  ] as const)("explains a %s round at %s (draw %s) in %s", (skill, difficulty, draw, language, explanation, prompt) => {
    const built = round(skill, difficulty, draw);
    expect(ear_round_explanation(language, built)).toBe(explanation);
    expect(ear_round_prompt(language, built)).toBe(prompt);
  });

  it("writes 1400 Hz as 1,4 кГц in a Russian question", () => {
    expect(ear_round_prompt("ru", { ...round("eq", "starter", 0.9), frequencyHz: 1400 })).toBe("Что изменилось в B в районе 1,4 кГц?");
    expect(ear_round_prompt("en", { ...round("eq", "starter", 0.9), frequencyHz: 1400 })).toBe("What changed in B around 1.4 kHz?");
  });
});

describe("answer picture", () => {
  it.each([
    ["eq", "starter", 0.9, { kind: "eq", offsetsPx: [0, 0, 3.25, 6.5, 9.75, 13, 9.75, 6.5, 3.25, 0, 0] }],
    ["eq", "starter", 0.1, { kind: "eq", offsetsPx: [0, 0, -3.25, -6.5, -9.75, -13, -9.75, -6.5, -3.25, 0, 0] }],
    ["gain", "starter", 0.1, { kind: "gain", heightsPercent: [82, 58] }],
    ["pan", "precise", 0.99, { kind: "pan", dotPercent: 87.5 }],
    ["filter", "starter", 0.2, { kind: "bars", heightsPercent: [96, 92, 86, 76, 64, 50, 38, 28, 20] }],
    ["compression-ratio", "starter", 0.9, { kind: "bars", heightsPercent: [24, 48, 64, 42, 30, 70, 36, 64, 28] }],
    ["compression-attack", "starter", 0.1, { kind: "bars", heightsPercent: [58, 72, 54, 43, 36, 31, 28, 25, 22] }],
    ["compression-release", "starter", 0.1, { kind: "bars", heightsPercent: [94, 84, 74, 64, 54, 44, 34, 24, 24] }],
    ["distortion", "starter", 0.1, { kind: "bars", heightsPercent: [28, 76, 92, 78, 28, 76, 92, 78, 28] }],
    ["delay", "starter", 0.9, { kind: "bars", heightsPercent: [96, 10, 10, 10, 58, 10, 10, 10, 38] }],
    ["delay", "starter", 0.1, { kind: "bars", heightsPercent: [96, 10, 68, 10, 58, 10, 48, 10, 38] }],
    ["reverb", "starter", 0.1, { kind: "bars", heightsPercent: [96, 84, 72, 60, 48, 36, 24, 16, 16] }],
  ] as const)("draws a %s answer at %s (draw %s)", (skill, difficulty, draw, picture) => {
    expect(ear_answer_picture(round(skill, difficulty, draw))).toEqual(picture);
  });
});
