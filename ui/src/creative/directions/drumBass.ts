import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const drumBass: CreativeDirectionProfile = {
  id: "drum-bass",
  name: text("Drum & Bass & Jungle", "Drum & Bass и jungle"),
  summary: text(
    "Fast breakbeats and heavy basslines run at full speed while the music above can float at half the tempo.",
    "Быстрые брейкбиты и тяжёлый бас несутся на полной скорости, а музыка над ними может плыть вдвое медленнее.",
  ),
  fitHint: text(
    "A fit when the track needs speed and physical impact with room for both rolling breaks and atmosphere.",
    "Подходит, когда треку нужны скорость и физический удар, а место должно найтись и катящимся брейкам, и атмосфере.",
  ),
  subgenres: [
    {
      id: "liquid-dnb",
      name: text("Liquid DnB", "Ликвид DnB"),
      distinction: text(
        "Soulful pads, melodic vocals and smooth, rolling breaks.",
        "Душевные пэды, мелодичный вокал и плавные катящиеся брейки.",
      ),
      accentSignals: ["mood:dreamy", "vocal:melodic", "instrument:pads"],
    },
    {
      id: "dancefloor-dnb",
      name: text("Dancefloor DnB", "Танцпольный DnB"),
      distinction: text(
        "Big drops and aggressive bass design built for the loudest moment of a set.",
        "Мощные дропы и агрессивный басовый саунд-дизайн для самого громкого момента сета.",
      ),
      accentSignals: ["energy:high", "context:club", "instrument:synth-bass"],
    },
    {
      id: "jungle",
      name: text("Jungle", "Джангл"),
      distinction: text(
        "Chopped Amen breaks, reggae-style sub bass and a raw sampling culture.",
        "Нарезанные брейки Amen, саб-бас в духе регги и сырая сэмпловая культура.",
      ),
      accentSignals: ["groove:broken", "instrument:samples", "energy:high"],
    },
  ],
  signals: {
    moods: signals(["uplifting", 2], ["aggressive", 2], ["tense", 2], ["dreamy", 1]),
    energies: signals(["high", 3]),
    grooves: signals(["broken", 3], ["syncopated", 3], ["straight", 1]),
    densities: signals(["dense", 3], ["balanced", 2]),
    vocals: signals(["instrumental", 2], ["chopped", 2], ["melodic", 1]),
    instruments: signals(["electronic-drums", 3], ["samples", 3], ["synth-bass", 3], ["pads", 1]),
    contexts: signals(["club", 3], ["live", 3], ["headphones", 1]),
  },
  production: {
    tempo: {
      minBpm: 160,
      maxBpm: 178,
      feel: text(
        "The drums race at full speed while pads and bass can feel like half the tempo.",
        "Барабаны несутся на полной скорости, а пэды и бас могут ощущаться вдвое медленнее.",
      ),
    },
    groove: text(
      "Build the rhythm on a two-step kick and snare pattern with ghost notes in between.",
      "Стройте ритм на двухшаговом рисунке бочки и снейра с гост-нотами между ними.",
    ),
    drums: text(
      "Layer a chopped breakbeat over a clean kick and snare for both punch and character.",
      "Наслаивайте нарезанный брейкбит поверх чистых бочки и снейра, чтобы был и удар, и характер.",
    ),
    bass: text(
      "Keep the sub clean and mono and put the movement in a separate mid-bass layer.",
      "Держите саб чистым и в моно, а движение выносите в отдельный слой мид-баса.",
    ),
    harmony: text(
      "Use long chords or a pad progression that moves slowly against the fast drums.",
      "Используйте длинные аккорды или последовательность пэдов, которая медленно движется на фоне быстрых барабанов.",
    ),
    instruments: text(
      "A sampled break, a Reese bass or an atmospheric pad can define the identity of the track.",
      "Лицо трека может задать сэмплированный брейк, Reese-бас или атмосферный пэд.",
    ),
    vocal: text(
      "Place vocal chops or an MC phrase in the gaps of the break.",
      "Расставляйте вокальные чопы или фразу эмси в промежутки брейка.",
    ),
    arrangement: text(
      "Plan a 32-bar intro for mixing, then a drop, a breakdown and a second drop.",
      "Заложите 32-тактовое интро для диджейского сведения, затем дроп, брейкдаун и второй дроп.",
    ),
    soundDesign: text(
      "Resample and process breaks and basses until they sound like your own.",
      "Ресэмплируйте и обрабатывайте брейки и басы, пока они не зазвучат как ваши собственные.",
    ),
    mixingRisks: [
      text(
        "Wide, distorted bass below 100 Hz collapses in mono and loses power on a club system.",
        "Широкий перегруженный бас ниже 100 Hz разваливается в моно и теряет мощь на клубной системе.",
      ),
      text(
        "Too many layered breaks turn the drums into noise at a high tempo.",
        "Слишком много наслоённых брейков на высоком темпе превращает барабаны в шум.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "goldie-inner-city-life",
        artist: "Goldie",
        title: "Inner City Life",
        releaseYear: 1994,
        searchQuery: "Goldie Inner City Life",
        listenFor: [
          goal(
            "texture",
            "How soulful vocals and strings float above fast chopped breaks.",
            "Как соуловый вокал и струнные парят над быстрыми нарезанными брейками.",
          ),
          goal(
            "rhythm",
            "How the break keeps rolling under a slow, emotional melody.",
            "Как брейк продолжает катиться под медленной эмоциональной мелодией.",
          ),
        ],
      }),
      reference({
        id: "shy-fx-original-nuttah",
        artist: "Shy FX & UK Apache",
        title: "Original Nuttah",
        releaseYear: 1994,
        searchQuery: "Shy FX & UK Apache Original Nuttah",
        listenFor: [
          goal(
            "rhythm",
            "How chopped Amen breaks drive a raw jungle groove.",
            "Как нарезанные брейки Amen ведут сырой джангл-грув.",
          ),
          goal(
            "vocal",
            "How a ragga MC delivery rides the break at double speed.",
            "Как подача рагга-эмси скачет по брейку на двойной скорости.",
          ),
        ],
      }),
      reference({
        id: "pendulum-slam",
        artist: "Pendulum",
        title: "Slam",
        releaseYear: 2005,
        searchQuery: "Pendulum Slam",
        listenFor: [
          goal(
            "low-end",
            "How a heavy, distorted bass carries the drop at full speed.",
            "Как тяжёлый перегруженный бас несёт дроп на полной скорости.",
          ),
          goal(
            "dynamics",
            "How the build-up and the drop are shaped for a loud club moment.",
            "Как подъём и дроп выстроены под громкий клубный момент.",
          ),
        ],
      }),
    ],
  },
};
