import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const rnbSoul: CreativeDirectionProfile = {
  id: "rnb-soul",
  name: text("R&B & Soul", "R&B и соул"),
  summary: text(
    "A soulful lead vocal, rich chords and an unhurried groove carry the feeling.",
    "Чувство несут душевный ведущий вокал, богатые аккорды и неспешный грув.",
  ),
  fitHint: text(
    "A fit for a close, emotional vocal that needs space, warmth and harmonic color.",
    "Подходит для близкого эмоционального вокала, которому нужны простор, тепло и гармоническая краска.",
  ),
  subgenres: [
    {
      id: "contemporary-rnb",
      name: text("Contemporary R&B", "Современный R&B"),
      distinction: text(
        "Minimal drums, a deep synth bass and airy vocal layers.",
        "Минималистичные барабаны, глубокий синт-бас и воздушные вокальные слои.",
      ),
      accentSignals: ["mood:intimate", "density:sparse", "instrument:synth-bass"],
    },
    {
      id: "neo-soul",
      name: text("Neo-soul", "Неосоул"),
      distinction: text(
        "Swung, laid-back drums, live bass and extended jazz chords.",
        "Свингующие расслабленные барабаны, живой бас и расширенные джазовые аккорды.",
      ),
      accentSignals: ["mood:warm", "groove:swung", "instrument:live-bass"],
    },
    {
      id: "alternative-rnb",
      name: text("Alternative R&B", "Альтернативный R&B"),
      distinction: text(
        "Hazy textures, unusual sounds and a loose song form around the vocal.",
        "Туманные текстуры, необычные звуки и свободная форма песни вокруг вокала.",
      ),
      accentSignals: ["mood:dreamy", "instrument:found-sound", "context:headphones"],
    },
  ],
  signals: {
    moods: signals(["intimate", 3], ["warm", 3], ["melancholic", 2], ["dreamy", 2]),
    energies: signals(["low", 3], ["medium", 2]),
    grooves: signals(["swung", 3], ["syncopated", 2], ["half-time", 1]),
    densities: signals(["sparse", 3], ["balanced", 2]),
    vocals: signals(["melodic", 3], ["choir", 1]),
    instruments: signals(["piano-keys", 3], ["live-bass", 2], ["synth-bass", 2], ["pads", 2]),
    contexts: signals(["headphones", 3], ["focused-listening", 3], ["background", 1]),
  },
  production: {
    tempo: {
      minBpm: 64,
      maxBpm: 108,
      feel: text(
        "Sits behind the beat and moves slowly enough for every vocal run to breathe.",
        "Играется чуть позади доли и достаточно медленно, чтобы каждому вокальному пассажу хватало воздуха.",
      ),
    },
    groove: text(
      "Place the snare slightly late and let the hi-hats swing.",
      "Ставьте снейр чуть позже доли и дайте хэтам свинговать.",
    ),
    drums: text(
      "Keep the kit soft and sparse so it supports the voice rather than driving it.",
      "Держите установку мягкой и разреженной, чтобы она поддерживала голос, а не подгоняла его.",
    ),
    bass: text(
      "Let a round bass move between chord tones and leave gaps for the vocal.",
      "Пусть округлый бас ходит по звукам аккорда и оставляет паузы для вокала.",
    ),
    harmony: text(
      "Use seventh and ninth chords and smooth voice leading instead of plain triads.",
      "Берите септ- и нонаккорды и плавное голосоведение вместо простых трезвучий.",
    ),
    instruments: text(
      "A Rhodes, soft pads or a clean guitar can hold the harmony on their own.",
      "Родес, мягкие пэды или чистая гитара могут держать гармонию в одиночку.",
    ),
    vocal: text(
      "Plan harmonies and ad-libs around the lead and keep the breaths natural.",
      "Продумайте гармонии и эдлибы вокруг основного вокала и оставьте дыхание естественным.",
    ),
    arrangement: text(
      "Build from an intimate verse to a fuller chorus and keep the bridge stripped back.",
      "Стройте трек от камерного куплета к более полному припеву и оставьте бридж разреженным.",
    ),
    soundDesign: text(
      "Warm, tape-like saturation suits the keys better than bright digital polish.",
      "Клавишам больше идёт тёплая плёночная сатурация, чем яркий цифровой глянец.",
    ),
    mixingRisks: [
      text(
        "Low-mid build-up from keys, pads and bass muddies the voice.",
        "Скопление низкой середины от клавиш, пэдов и баса замыливает голос.",
      ),
      text(
        "Heavy pitch correction strips the feeling out of vocal runs.",
        "Жёсткая коррекция высоты тона лишает вокальные пассажи чувства.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "dangelo-untitled-how-does-it-feel",
        artist: "D'Angelo",
        title: "Untitled (How Does It Feel)",
        releaseYear: 2000,
        searchQuery: "D'Angelo Untitled (How Does It Feel)",
        listenFor: [
          goal(
            "rhythm",
            "How drums played far behind the beat create a lazy, sensual groove.",
            "Как барабаны, сыгранные сильно позади доли, создают ленивый чувственный грув.",
          ),
          goal(
            "vocal",
            "How layered falsetto harmonies build intensity without a louder lead.",
            "Как наслоённые фальцетные гармонии нагнетают напряжение без громкого лида.",
          ),
        ],
      }),
      reference({
        id: "frank-ocean-thinking-about-you",
        artist: "Frank Ocean",
        title: "Thinking About You",
        releaseYear: 2012,
        searchQuery: "Frank Ocean Thinking About You",
        listenFor: [
          goal(
            "vocal",
            "How a soft falsetto chorus contrasts with a low, close verse.",
            "Как мягкий фальцет в припеве контрастирует с низким близким куплетом.",
          ),
          goal(
            "texture",
            "How sustained synth chords leave the whole center to the voice.",
            "Как протяжные синтовые аккорды оставляют голосу всю середину.",
          ),
        ],
      }),
      reference({
        id: "sza-snooze",
        artist: "SZA",
        title: "Snooze",
        releaseYear: 2022,
        searchQuery: "SZA Snooze",
        listenFor: [
          goal(
            "low-end",
            "How a warm bass line carries the song under sparse drums.",
            "Как тёплая басовая линия несёт песню под разреженными барабанами.",
          ),
          goal(
            "vocal",
            "How stacked harmonies in the chorus widen the vocal without crowding it.",
            "Как наслоённые гармонии в припеве расширяют вокал, не перегружая его.",
          ),
        ],
      }),
    ],
  },
};
