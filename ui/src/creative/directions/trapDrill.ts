import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const trapDrill: CreativeDirectionProfile = {
  id: "trap-drill",
  name: text("Trap & Drill", "Трэп и дрилл"),
  summary: text(
    "Booming 808s, skittering hi-hats and a dark, minimal loop carry the energy.",
    "Энергию несут гулкие 808, дробные хэты и мрачная минималистичная петля.",
  ),
  fitHint: text(
    "A fit when the track should hit hard with few elements and leave space for a confident vocal.",
    "Подходит, когда трек должен жёстко бить минимумом элементов и оставлять место уверенному вокалу.",
  ),
  subgenres: [
    {
      id: "modern-trap",
      name: text("Modern trap", "Современный трэп"),
      distinction: text(
        "Half-time bounce, rolling hi-hat triplets and a long 808 that carries the low-end melody.",
        "Халфтайм-качание, триплетные роллы хэтов и длинная 808, которая ведёт мелодию низа.",
      ),
      accentSignals: ["groove:half-time", "instrument:808", "vocal:rap"],
    },
    {
      id: "drill",
      name: text("Drill", "Дрилл"),
      distinction: text(
        "Sliding 808s with kicks and snares off the grid that answer each other in a sinister pattern.",
        "Скользящие 808 и сдвинутые с сетки бочки и снейры, которые перекликаются в зловещем рисунке.",
      ),
      accentSignals: ["mood:dark", "groove:broken", "instrument:808"],
    },
    {
      id: "melodic-trap",
      name: text("Melodic trap", "Мелодичный трэп"),
      distinction: text(
        "Sung, auto-tuned hooks over melancholic synths soften the hard drums.",
        "Спетые хуки с автотюном поверх меланхоличных синтов смягчают жёсткие барабаны.",
      ),
      accentSignals: ["mood:melancholic", "vocal:melodic", "instrument:synths"],
    },
  ],
  signals: {
    moods: signals(["dark", 3], ["tense", 3], ["aggressive", 2], ["melancholic", 1]),
    energies: signals(["high", 3], ["medium", 2]),
    grooves: signals(["half-time", 3], ["syncopated", 3], ["broken", 2]),
    densities: signals(["sparse", 3], ["balanced", 2]),
    vocals: signals(["rap", 3], ["melodic", 2], ["chopped", 1]),
    instruments: signals(["808", 3], ["electronic-drums", 3], ["synths", 2]),
    contexts: signals(["short-video", 2], ["headphones", 2], ["live", 2], ["club", 1]),
  },
  production: {
    tempo: { minBpm: 128, maxBpm: 152, feel: text("Often perceived in half-time.", "Часто воспринимается в халфтайме.") },
    groove: text(
      "Lock the kick and snare to a half-time frame and let the hi-hats carry the speed.",
      "Закрепите бочку и снейр в халфтайме, а скорость отдайте хэтам.",
    ),
    drums: text(
      "Program hi-hat rolls and triplets as deliberate fills, not constant decoration.",
      "Программируйте роллы и триплеты хэтов как осознанные сбивки, а не как постоянное украшение.",
    ),
    bass: text(
      "Tune the 808 to the key and use glides only where they answer the vocal.",
      "Настройте 808 в тональность трека и давайте глайды только там, где они отвечают вокалу.",
    ),
    harmony: text(
      "Build on a short minor loop of two to four chords or a single dark motif.",
      "Стройте трек на короткой минорной петле из двух-четырёх аккордов или на одном мрачном мотиве.",
    ),
    instruments: text(
      "One signature synth, bell or piano lead above the 808 is enough.",
      "Над 808 достаточно одного фирменного синта, колокольчика или пианино.",
    ),
    vocal: text(
      "Keep ad-libs and doubles in their own space so the main flow stays upfront.",
      "Держите эдлибы и даблы в своём пространстве, чтобы основной флоу оставался впереди.",
    ),
    arrangement: text(
      "Bring the hook in early and change the drum pattern between 8-bar sections.",
      "Давайте хук пораньше и меняйте рисунок барабанов между восьмитактовыми частями.",
    ),
    soundDesign: text(
      "Saturate the 808 so it reads on small speakers instead of boosting more sub.",
      "Сатурируйте 808, чтобы она читалась на маленьких динамиках, вместо того чтобы поднимать ещё саба.",
    ),
    mixingRisks: [
      text(
        "An 808 and a kick hitting together mask each other and eat the headroom.",
        "Одновременные удары 808 и бочки маскируют друг друга и съедают запас по уровню.",
      ),
      text(
        "Busy hi-hat rolls everywhere blur the bounce and tire the ear.",
        "Плотные роллы хэтов повсюду размывают качание и утомляют слух.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "migos-bad-and-boujee",
        artist: "Migos",
        title: "Bad and Boujee",
        releaseYear: 2016,
        searchQuery: "Migos Bad and Boujee",
        listenFor: [
          goal(
            "rhythm",
            "How the triplet flow locks with rolling hi-hats over a half-time frame.",
            "Как триплетный флоу сцепляется с роллами хэтов поверх халфтайма.",
          ),
          goal(
            "low-end",
            "How the 808 fills the bottom while the melody above stays thin and eerie.",
            "Как 808 заполняет низ, пока мелодия сверху остаётся тонкой и жутковатой.",
          ),
        ],
      }),
      reference({
        id: "pop-smoke-dior",
        artist: "Pop Smoke",
        title: "Dior",
        releaseYear: 2019,
        searchQuery: "Pop Smoke Dior",
        listenFor: [
          goal(
            "low-end",
            "How sliding 808s carry the drill bounce between off-grid kicks.",
            "Как скользящие 808 несут дрилловое качание между сдвинутыми бочками.",
          ),
          goal(
            "vocal",
            "How a raspy, confident voice holds its place on top of a very sparse beat.",
            "Как хриплый уверенный голос держится поверх очень разреженного бита.",
          ),
        ],
      }),
      reference({
        id: "juice-wrld-lucid-dreams",
        artist: "Juice WRLD",
        title: "Lucid Dreams",
        releaseYear: 2018,
        searchQuery: "Juice WRLD Lucid Dreams",
        listenFor: [
          goal(
            "vocal",
            "How a sung, melancholic hook rides a trap beat without losing its weight.",
            "Как спетый меланхоличный хук ложится на трэповый бит и не теряет веса.",
          ),
          goal(
            "texture",
            "How the looped guitar sample keeps the mood soft against hard drums.",
            "Как зацикленный гитарный сэмпл сохраняет мягкое настроение на фоне жёстких барабанов.",
          ),
        ],
      }),
    ],
  },
};
