import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const rockAlternative: CreativeDirectionProfile = {
  id: "rock-alternative",
  name: text("Rock & Alternative", "Рок и альтернатива"),
  summary: text(
    "A band sound of guitars, live drums and bass carries a sung lead with real dynamics.",
    "Гитары, живые барабаны и бас звучат как группа и несут вокал с настоящей динамикой.",
  ),
  fitHint: text(
    "A fit when the track should feel played by a band, with loud and quiet parts and energy on stage.",
    "Подходит, когда трек должен звучать как сыгранный группой, с громкими и тихими частями и энергией на сцене.",
  ),
  subgenres: [
    {
      id: "alternative-rock",
      name: text("Alternative rock", "Альтернативный рок"),
      distinction: text(
        "Loud, distorted choruses against quieter verses and a raw, direct sound.",
        "Громкие перегруженные припевы против тихих куплетов и сырой прямой звук.",
      ),
      accentSignals: ["energy:high", "instrument:guitars", "instrument:acoustic-drums"],
    },
    {
      id: "pop-rock",
      name: text("Pop rock", "Поп-рок"),
      distinction: text(
        "Big choruses to sing along to, clean production and an uplifting band sound.",
        "Большие припевы под подпевание, чистый продакшн и воодушевляющее звучание группы.",
      ),
      accentSignals: ["mood:uplifting", "vocal:melodic", "context:live"],
    },
    {
      id: "post-punk",
      name: text("Post-punk", "Постпанк"),
      distinction: text(
        "A leading bass line, cold, angular guitars and a dark, driving straight beat.",
        "Ведущая партия баса, холодные угловатые гитары и мрачный напористый прямой бит.",
      ),
      accentSignals: ["mood:dark", "instrument:live-bass", "groove:straight"],
    },
  ],
  signals: {
    moods: signals(["aggressive", 2], ["melancholic", 2], ["uplifting", 2], ["tense", 1]),
    energies: signals(["high", 3], ["medium", 2]),
    grooves: signals(["straight", 3], ["syncopated", 1]),
    densities: signals(["dense", 3], ["balanced", 2]),
    vocals: signals(["melodic", 3], ["spoken", 1]),
    instruments: signals(["guitars", 3], ["acoustic-drums", 3], ["live-bass", 3], ["piano-keys", 1]),
    contexts: signals(["live", 3], ["headphones", 2], ["focused-listening", 2]),
  },
  production: {
    tempo: {
      minBpm: 88,
      maxBpm: 156,
      feel: text(
        "Played rather than programmed; the tempo may push forward a little in the chorus.",
        "Сыграно, а не запрограммировано; в припеве темп может немного уходить вперёд.",
      ),
    },
    groove: text(
      "Keep the drummer's natural push and pull instead of locking everything to the grid.",
      "Оставьте барабанщику естественные подтяжки и оттяжки темпа, а не прибивайте всё к сетке.",
    ),
    drums: text(
      "Record or program a real kit with its room sound and real dynamics between sections.",
      "Запишите или запрограммируйте настоящую установку с комнатой и живой динамикой между частями.",
    ),
    bass: text(
      "Lock the bass with the kick and let it double the guitar riff or move against it.",
      "Сцепите бас с бочкой и пусть он удваивает гитарный рифф или идёт ему наперекор.",
    ),
    harmony: text(
      "Power chords and simple progressions leave room for the melody and the riffs.",
      "Пауэр-аккорды и простые последовательности оставляют место мелодии и риффам.",
    ),
    instruments: text(
      "Two guitars with different tones, one rhythmic and one melodic, give width and clarity.",
      "Две гитары с разными тембрами, ритмическая и мелодическая, дают ширину и ясность.",
    ),
    vocal: text(
      "Sing with conviction and let some rough edges stay in the final take.",
      "Пойте убедительно и оставьте часть шероховатостей в финальном дубле.",
    ),
    arrangement: text(
      "Set quiet verses against loud choruses and save the full band for the climax.",
      "Противопоставьте тихие куплеты громким припевам и приберегите полный состав для кульминации.",
    ),
    soundDesign: text(
      "Choose the guitar tone at the amp and in the room rather than fixing it later in the mix.",
      "Ищите гитарный тембр на усилителе и в комнате, а не исправляйте его потом в миксе.",
    ),
    mixingRisks: [
      text(
        "Too many distorted guitar layers mask the vocal and the snare.",
        "Слишком много слоёв перегруженных гитар маскирует вокал и снейр.",
      ),
      text(
        "Heavy limiting flattens the difference between the quiet and the loud sections.",
        "Жёсткий лимитинг стирает разницу между тихими и громкими частями.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "nirvana-smells-like-teen-spirit",
        artist: "Nirvana",
        title: "Smells Like Teen Spirit",
        releaseYear: 1991,
        searchQuery: "Nirvana Smells Like Teen Spirit",
        listenFor: [
          goal(
            "dynamics",
            "How quiet verses explode into loud, distorted choruses.",
            "Как тихие куплеты взрываются громкими перегруженными припевами.",
          ),
          goal(
            "rhythm",
            "How the drums push the band forward with a simple, powerful beat.",
            "Как барабаны толкают группу вперёд простым мощным битом.",
          ),
        ],
      }),
      reference({
        id: "arctic-monkeys-do-i-wanna-know",
        artist: "Arctic Monkeys",
        title: "Do I Wanna Know?",
        releaseYear: 2013,
        searchQuery: "Arctic Monkeys Do I Wanna Know?",
        listenFor: [
          goal(
            "low-end",
            "How a slow, heavy riff doubled on guitar and bass fills the low end.",
            "Как медленный тяжёлый рифф, удвоенный гитарой и басом, заполняет низ.",
          ),
          goal(
            "arrangement",
            "How sparse drums and hand claps leave space around the riff.",
            "Как разреженные барабаны и хлопки оставляют место вокруг риффа.",
          ),
        ],
      }),
      reference({
        id: "joy-division-love-will-tear-us-apart",
        artist: "Joy Division",
        title: "Love Will Tear Us Apart",
        releaseYear: 1980,
        searchQuery: "Joy Division Love Will Tear Us Apart",
        listenFor: [
          goal(
            "low-end",
            "How a melodic bass line leads while the guitars stay in the background.",
            "Как мелодичная партия баса ведёт трек, пока гитары остаются на втором плане.",
          ),
          goal(
            "vocal",
            "How a deep, detached vocal sets a cold mood against an upbeat tempo.",
            "Как низкий отстранённый вокал задаёт холодное настроение на фоне бодрого темпа.",
          ),
        ],
      }),
    ],
  },
};
