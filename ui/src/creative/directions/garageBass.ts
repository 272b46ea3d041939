import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const garageBass: CreativeDirectionProfile = {
  id: "garage-bass",
  name: text("UK Garage & Bass Music", "UK garage и bass music"),
  summary: text(
    "Shuffled, off-kilter drums and weighty sub bass carry the groove, with vocals cut into rhythmic fragments.",
    "Грув держат шаффловые спотыкающиеся барабаны и увесистый саб-бас, а вокал нарезан на ритмические фрагменты.",
  ),
  fitHint: text(
    "A fit for a track that should swing and bounce in the club while leaving space for deep bass.",
    "Подходит для трека, который должен свинговать и пружинить в клубе, оставляя место глубокому басу.",
  ),
  subgenres: [
    {
      id: "uk-garage",
      name: text("UK garage", "UK garage"),
      distinction: text(
        "Swung, shuffled hats and pitched vocal chops over a warm, bouncing bass.",
        "Свингующие шаффловые хэты и питчёные вокальные чопы поверх тёплого пружинящего баса.",
      ),
      accentSignals: ["groove:swung", "vocal:chopped", "context:club"],
    },
    {
      id: "two-step",
      name: text("2-step", "2-step"),
      distinction: text(
        "Skipping kicks that leave out beats, with sparse drums and plenty of gaps.",
        "Скачущие бочки, которые пропускают доли, разреженные барабаны и много пауз.",
      ),
      accentSignals: ["groove:broken", "density:sparse", "instrument:electronic-drums"],
    },
    {
      id: "dubstep",
      name: text("Dubstep", "Дабстеп"),
      distinction: text(
        "A half-time snare at 140 BPM, a dark atmosphere and a wobbling sub bass.",
        "Халфтайм-снейр на 140 BPM, мрачная атмосфера и вобблящий саб-бас.",
      ),
      accentSignals: ["groove:half-time", "instrument:synth-bass", "mood:dark"],
    },
  ],
  signals: {
    moods: signals(["dark", 2], ["playful", 2], ["tense", 2], ["warm", 1]),
    energies: signals(["medium", 3], ["high", 2]),
    grooves: signals(["syncopated", 3], ["broken", 3], ["swung", 2], ["half-time", 1]),
    densities: signals(["sparse", 3], ["balanced", 2]),
    vocals: signals(["chopped", 3], ["instrumental", 2], ["melodic", 1]),
    instruments: signals(["synth-bass", 3], ["electronic-drums", 3], ["samples", 2], ["found-sound", 1]),
    contexts: signals(["club", 3], ["headphones", 2], ["live", 2]),
  },
  production: {
    tempo: {
      minBpm: 128,
      maxBpm: 142,
      feel: text(
        "Sits between a shuffle and a stumble; the kick often skips the place where you expect it.",
        "Звучит где-то между шаффлом и спотыканием: бочка часто пропускает место, где её ждёшь.",
      ),
    },
    groove: text(
      "Swing the hats and percussion hard and take the kick off some of the downbeats.",
      "Сильно свингуйте хэты и перкуссию и снимайте бочку с части сильных долей.",
    ),
    drums: text(
      "Keep the kit light and crisp so that the sub can take the space below.",
      "Держите установку лёгкой и чёткой, чтобы саб мог занять место внизу.",
    ),
    bass: text(
      "Write a sub bass with pitch movement that answers the skipped kicks.",
      "Напишите саб-бас с движением по высоте, который отвечает на пропущенные бочки.",
    ),
    harmony: text(
      "Keep to a few dark minor chords or a single organ stab, used sparingly.",
      "Возьмите пару мрачных минорных аккордов или один органный стэб и расходуйте их экономно.",
    ),
    instruments: text(
      "A chopped vocal, a pitched organ or a sampled sound effect can act as the hook.",
      "Хуком может стать нарезанный вокал, транспонированный орган или сэмплированный звуковой эффект.",
    ),
    vocal: text(
      "Cut vocals into short, pitched syllables and place them like percussion.",
      "Режьте вокал на короткие питчёные слоги и расставляйте их как перкуссию.",
    ),
    arrangement: text(
      "Keep the track lean, with long DJ-friendly sections and one clear switch-up.",
      "Держите трек поджарым: длинные удобные для диджея части и одна явная смена.",
    ),
    soundDesign: text(
      "Add vinyl crackle, rain or street recordings at a low level to give the space a mood.",
      "Добавьте на низком уровне треск винила, дождь или уличные записи, чтобы у пространства появилось настроение.",
    ),
    mixingRisks: [
      text(
        "A sub bass that is only audible on big systems disappears on headphones and phones.",
        "Саб-бас, слышный только на больших системах, пропадает в наушниках и на телефоне.",
      ),
      text(
        "Quantizing the hats straight removes the shuffle that defines the style.",
        "Ровная квантизация хэтов убирает шаффл, на котором держится стиль.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "artful-dodger-re-rewind",
        artist: "Artful Dodger",
        title: "Re-Rewind (The Crowd Say Bo Selecta)",
        releaseYear: 1999,
        searchQuery: "Artful Dodger Re-Rewind (The Crowd Say Bo Selecta)",
        listenFor: [
          goal(
            "rhythm",
            "How swung hats and skipping kicks create the garage shuffle.",
            "Как свингующие хэты и скачущие бочки создают гэриджевый шаффл.",
          ),
          goal(
            "vocal",
            "How a smooth vocal glides over a bouncy, syncopated bass.",
            "Как гладкий вокал скользит по пружинящему синкопированному басу.",
          ),
        ],
      }),
      reference({
        id: "burial-archangel",
        artist: "Burial",
        title: "Archangel",
        releaseYear: 2007,
        searchQuery: "Burial Archangel",
        listenFor: [
          goal(
            "texture",
            "How vinyl crackle and rain turn the space into a mood.",
            "Как треск винила и шум дождя превращают пространство в настроение.",
          ),
          goal(
            "vocal",
            "How pitched, chopped vocal fragments become a melodic instrument.",
            "Как питчёные нарезанные фрагменты вокала становятся мелодическим инструментом.",
          ),
        ],
      }),
      reference({
        id: "skream-midnight-request-line",
        artist: "Skream",
        title: "Midnight Request Line",
        releaseYear: 2005,
        searchQuery: "Skream Midnight Request Line",
        listenFor: [
          goal(
            "low-end",
            "How a wobbling sub bass fills the space that a half-time beat leaves open.",
            "Как вобблящий саб-бас заполняет место, которое оставляет халфтайм-бит.",
          ),
          goal(
            "sound-design",
            "How a simple synth melody gets its eerie mood from its tone alone.",
            "Как простая синтовая мелодия получает жутковатое настроение одним только тембром.",
          ),
        ],
      }),
    ],
  },
};
