import type { CreativeDirectionProfile } from "../catalogTypes";
import { reference, signals } from "./authoring";

export const hipHop: CreativeDirectionProfile = {
  id: "hip-hop",
  name: { en: "Hip-Hop & Rap", ru: "Хип-хоп и рэп" },
  summary: {
    en: "Rhythm, flow and sample character matter more than a dense arrangement.",
    ru: "Ритм, флоу и характер сэмпла важнее плотной аранжировки.",
  },
  fitHint: {
    en: "A fit when the track should revolve around lyrics, groove and a recognizable drum backbone.",
    ru: "Подходит, когда трек должен держаться на тексте, груве и узнаваемом барабанном каркасе.",
  },
  subgenres: [
    {
      id: "boom-bap",
      name: { en: "Boom bap", ru: "Бум-бэп" },
      distinction: {
        en: "A firm snare, audible swing and a sample-led foundation.",
        ru: "Плотный снейр, заметный свинг и основа из сэмплов.",
      },
      accentSignals: ["groove:swung", "instrument:samples", "vocal:rap"],
    },
    {
      id: "jazz-rap",
      name: { en: "Jazz rap", ru: "Джаз-рэп" },
      distinction: {
        en: "Warmer harmony, live textures and a more relaxed delivery.",
        ru: "Более тёплая гармония, живые текстуры и расслабленная подача.",
      },
      accentSignals: ["mood:warm", "instrument:piano-keys", "instrument:live-bass"],
    },
    {
      id: "alternative-rap",
      name: { en: "Alternative rap", ru: "Альтернативный рэп" },
      distinction: {
        en: "Unconventional timbres and structure while flow remains central.",
        ru: "Необычные тембры и структура, но флоу по-прежнему в центре.",
      },
      accentSignals: ["mood:playful", "groove:broken", "instrument:found-sound"],
    },
  ],
  signals: {
    moods: signals(["warm", 3], ["dark", 2], ["playful", 1]),
    energies: signals(["medium", 3], ["low", 1]),
    grooves: signals(["swung", 3], ["straight", 2]),
    densities: signals(["balanced", 3], ["sparse", 2]),
    vocals: signals(["rap", 3], ["spoken", 2], ["instrumental", 1]),
    instruments: signals(["samples", 3], ["electronic-drums", 3], ["live-bass", 1]),
    contexts: signals(["headphones", 3], ["focused-listening", 3], ["live", 1]),
  },
  production: {
    tempo: {
      minBpm: 72,
      maxBpm: 104,
      feel: {
        en: "Often feels unhurried even with active hats.",
        ru: "Часто ощущается неторопливо даже при активных хэтах.",
      },
    },
    groove: {
      en: "Keep a little human looseness and leave room for the flow.",
      ru: "Оставьте немного живой неровности и место для флоу.",
    },
    drums: {
      en: "Build a clear kick/snare relationship and introduce variations selectively.",
      ru: "Выстройте ясную связку бочки и снейра и вводите вариации выборочно.",
    },
    bass: {
      en: "Let the bass answer the kick rhythm instead of filling every pause.",
      ru: "Пусть бас отвечает ритму бочки, а не заполняет каждую паузу.",
    },
    harmony: {
      en: "One strong loop or short progression is usually more useful than frequent changes.",
      ru: "Одна сильная петля или короткая последовательность обычно полезнее частых смен.",
    },
    instruments: {
      en: "A sample, keys, short horn phrases or guitar can become the identifying layer.",
      ru: "Узнаваемым слоем может стать сэмпл, клавиши, короткие фразы духовых или гитара.",
    },
    vocal: {
      en: "Keep the center range open and design pauses around breath and emphasis.",
      ru: "Держите середину диапазона свободной и стройте паузы вокруг дыхания и акцентов.",
    },
    arrangement: {
      en: "Work in 4–8 bar blocks and change one noticeable element at a time.",
      ru: "Работайте блоками по 4–8 тактов и меняйте за раз один заметный элемент.",
    },
    soundDesign: {
      en: "Choose one coherent degree of grit: clean, vinyl-like or deliberately digital.",
      ru: "Выберите одну цельную степень грязи: чисто, под винил или нарочито цифрово.",
    },
    mixingRisks: [
      {
        en: "Too many melodic layers compete with the lyrics.",
        ru: "Слишком много мелодических слоёв спорит с текстом.",
      },
      {
        en: "Over-quantization removes the groove's character.",
        ru: "Жёсткая квантизация убивает характер грува.",
      },
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "nas-ny-state-of-mind",
        artist: "Nas",
        title: "N.Y. State of Mind",
        releaseYear: 1994,
        searchQuery: "Nas N.Y. State of Mind",
        listenFor: [
          {
            focus: "rhythm",
            note: {
              en: "How a simple kick/snare frame leaves room for flow.",
              ru: "Как простой каркас из бочки и снейра оставляет место для флоу.",
            },
          },
          {
            focus: "texture",
            note: {
              en: "How the dark piano loop sets the mood without ever crowding the verse.",
              ru: "Как мрачная петля фортепиано задаёт настроение и ни разу не теснит куплет.",
            },
          },
        ],
      }),
      reference({
        id: "a-tribe-called-quest-can-i-kick-it",
        artist: "A Tribe Called Quest",
        title: "Can I Kick It?",
        releaseYear: 1990,
        searchQuery: "A Tribe Called Quest Can I Kick It?",
        listenFor: [
          {
            focus: "low-end",
            note: {
              en: "How the sampled bass line carries the whole groove under the vocals.",
              ru: "Как сэмплированная басовая линия несёт весь грув под вокалом.",
            },
          },
          {
            focus: "vocal",
            note: {
              en: "How trading verses between rappers keeps a plain loop interesting.",
              ru: "Как смена рэперов от куплета к куплету удерживает интерес к простой петле.",
            },
          },
        ],
      }),
      reference({
        id: "kendrick-lamar-alright",
        artist: "Kendrick Lamar",
        title: "Alright",
        releaseYear: 2015,
        searchQuery: "Kendrick Lamar Alright",
        listenFor: [
          {
            focus: "arrangement",
            note: {
              en: "How jazz horns and keys come and go around the verses without burying them.",
              ru: "Как джазовые духовые и клавиши появляются и уходят вокруг куплетов, не заваливая их.",
            },
          },
          {
            focus: "vocal",
            note: {
              en: "How the delivery shifts rhythm and tone between sections while staying on the beat.",
              ru: "Как подача меняет ритм и интонацию от части к части, не срываясь с бита.",
            },
          },
        ],
      }),
    ],
  },
};
