import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const pop: CreativeDirectionProfile = {
  id: "pop",
  name: text("Pop", "Поп"),
  summary: text(
    "A memorable vocal hook and a clear song form carry everything else.",
    "Всё остальное держится на запоминающемся вокальном хуке и ясной форме песни.",
  ),
  fitHint: text(
    "A fit when the track should be sung along to and understood on the first listen.",
    "Подходит, когда под трек хочется подпевать и он понятен с первого прослушивания.",
  ),
  subgenres: [
    {
      id: "synth-pop",
      name: text("Synth-pop", "Синти-поп"),
      distinction: text(
        "Bright synth chords and arpeggios drive a straight, upbeat pulse.",
        "Яркие синтовые аккорды и арпеджио ведут ровный бодрый пульс.",
      ),
      accentSignals: ["mood:uplifting", "groove:straight", "instrument:synths"],
    },
    {
      id: "dance-pop",
      name: text("Dance-pop", "Дэнс-поп"),
      distinction: text(
        "A kick on every beat and a chorus built for the dancefloor.",
        "Бочка на каждую долю и припев, сделанный для танцпола.",
      ),
      accentSignals: ["energy:high", "groove:four-on-floor", "context:club"],
    },
    {
      id: "acoustic-pop",
      name: text("Acoustic pop", "Акустический поп"),
      distinction: text(
        "Guitar or piano and a warm, close vocal replace most of the production.",
        "Гитара или фортепиано и тёплый близкий вокал заменяют бо́льшую часть продакшна.",
      ),
      accentSignals: ["mood:warm", "instrument:guitars", "vocal:melodic"],
    },
  ],
  signals: {
    moods: signals(["uplifting", 3], ["playful", 2], ["melancholic", 2], ["warm", 1]),
    energies: signals(["medium", 3], ["high", 2]),
    grooves: signals(["straight", 3], ["four-on-floor", 2], ["syncopated", 1]),
    densities: signals(["balanced", 3], ["dense", 1]),
    vocals: signals(["melodic", 3], ["chopped", 1]),
    instruments: signals(["synths", 3], ["piano-keys", 2], ["guitars", 2], ["electronic-drums", 2]),
    contexts: signals(["short-video", 3], ["headphones", 2], ["live", 2]),
  },
  production: {
    tempo: {
      minBpm: 88,
      maxBpm: 128,
      feel: text(
        "Should feel effortless to move to, with the chorus lifting the energy.",
        "Под него должно легко двигаться, а припев поднимает энергию.",
      ),
    },
    groove: text(
      "Keep the pulse straight and steady so the melody is easy to follow.",
      "Держите пульс ровным и устойчивым, чтобы за мелодией было легко следить.",
    ),
    drums: text(
      "Use a punchy, simple beat that gets bigger in the chorus rather than busier.",
      "Используйте плотный простой бит, который в припеве становится крупнее, а не суетливее.",
    ),
    bass: text(
      "Keep the bass on the chord roots and lock it tightly with the kick.",
      "Держите бас на основных тонах аккордов и плотно сцепите его с бочкой.",
    ),
    harmony: text(
      "Four chords repeated through verse and chorus keep the focus on the topline.",
      "Четыре аккорда, которые повторяются в куплете и припеве, держат фокус на топлайне.",
    ),
    instruments: text(
      "Give each section one signature sound, such as a synth riff or a guitar hook.",
      "Дайте каждой части один фирменный звук, например синтовый рифф или гитарный хук.",
    ),
    vocal: text(
      "Double the chorus vocal and keep the lead dry enough to sound close.",
      "Удвойте вокал в припеве, а ведущий держите достаточно сухим, чтобы он звучал близко.",
    ),
    arrangement: text(
      "Reach the first chorus within the first minute and make every section change obvious.",
      "Доберитесь до первого припева в первую минуту и делайте каждую смену части очевидной.",
    ),
    soundDesign: text(
      "Pick polished, modern sounds and remove anything that muddies the vocal range.",
      "Выбирайте вылизанные современные звуки и убирайте всё, что мутит вокальный диапазон.",
    ),
    mixingRisks: [
      text("A lead vocal buried under synths loses the hook.", "Ведущий вокал, утонувший в синтах, теряет хук."),
      text(
        "Squashing the whole mix for loudness flattens the lift of the chorus.",
        "Пережатый ради громкости микс убивает подъём припева.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "the-weeknd-blinding-lights",
        artist: "The Weeknd",
        title: "Blinding Lights",
        releaseYear: 2019,
        searchQuery: "The Weeknd Blinding Lights",
        listenFor: [
          goal(
            "rhythm",
            "How a driving synth-pop beat keeps a straight pulse under an 80s-style lead.",
            "Как напористый синти-поп-бит держит ровный пульс под лидом в духе 80-х.",
          ),
          goal(
            "sound-design",
            "How the bright synth riff becomes the signature sound of the track.",
            "Как яркий синтовый рифф становится фирменным звуком трека.",
          ),
        ],
      }),
      reference({
        id: "dua-lipa-dont-start-now",
        artist: "Dua Lipa",
        title: "Don't Start Now",
        releaseYear: 2019,
        searchQuery: "Dua Lipa Don't Start Now",
        listenFor: [
          goal(
            "low-end",
            "How the disco bass line moves against a kick on every beat.",
            "Как диско-бас движется против бочки на каждую долю.",
          ),
          goal(
            "arrangement",
            "How the breaks before the chorus make its entry feel bigger.",
            "Как брейки перед припевом делают его вход масштабнее.",
          ),
        ],
      }),
      reference({
        id: "ed-sheeran-thinking-out-loud",
        artist: "Ed Sheeran",
        title: "Thinking Out Loud",
        releaseYear: 2014,
        searchQuery: "Ed Sheeran Thinking Out Loud",
        listenFor: [
          goal(
            "vocal",
            "How a close, warm vocal carries the song with little production around it.",
            "Как близкий тёплый вокал несёт песню почти без продакшна вокруг.",
          ),
          goal(
            "dynamics",
            "How the arrangement grows gently towards the final chorus.",
            "Как аранжировка мягко разрастается к последнему припеву.",
          ),
        ],
      }),
    ],
  },
};
