import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const house: CreativeDirectionProfile = {
  id: "house",
  name: text("House", "Хаус"),
  summary: text(
    "A steady kick on every beat, a rolling bassline and a soulful hook keep people dancing.",
    "Ровная бочка на каждую долю, катящийся бас и душевный хук не дают людям уйти с танцпола.",
  ),
  fitHint: text(
    "A fit when the track should move a dancefloor for a long time with warmth rather than aggression.",
    "Подходит, когда трек должен долго качать танцпол теплом, а не агрессией.",
  ),
  subgenres: [
    {
      id: "deep-house",
      name: text("Deep house", "Дип-хаус"),
      distinction: text(
        "Warm chords, a round bass and a moderate tempo with more soul than impact.",
        "Тёплые аккорды, округлый бас и умеренный темп, в котором больше души, чем удара.",
      ),
      accentSignals: ["mood:warm", "energy:medium", "instrument:synth-bass"],
    },
    {
      id: "tech-house",
      name: text("Tech house", "Тех-хаус"),
      distinction: text(
        "A stripped, percussive groove in which the bassline and drums do all the work.",
        "Аскетичный перкуссионный грув, в котором всю работу делают бас и барабаны.",
      ),
      accentSignals: ["groove:four-on-floor", "density:sparse", "context:club"],
    },
    {
      id: "afro-house",
      name: text("Afro house", "Афро-хаус"),
      distinction: text(
        "Syncopated hand percussion and uplifting chants over a steady kick.",
        "Синкопированная ручная перкуссия и воодушевляющие распевы поверх ровной бочки.",
      ),
      accentSignals: ["mood:uplifting", "groove:syncopated", "instrument:electronic-drums"],
    },
  ],
  signals: {
    moods: signals(["uplifting", 3], ["warm", 2], ["playful", 2], ["dreamy", 1]),
    energies: signals(["medium", 3], ["high", 2]),
    grooves: signals(["four-on-floor", 3], ["syncopated", 2]),
    densities: signals(["balanced", 3], ["sparse", 1]),
    vocals: signals(["chopped", 2], ["melodic", 2], ["instrumental", 2]),
    instruments: signals(["electronic-drums", 3], ["synth-bass", 3], ["synths", 2], ["samples", 1]),
    contexts: signals(["club", 3], ["live", 2], ["background", 1]),
  },
  production: {
    tempo: {
      minBpm: 118,
      maxBpm: 128,
      feel: text(
        "Feels steady and rolling, driven by the off-beat hi-hat as much as by the kick.",
        "Ощущается ровным и катящимся: его ведёт офбитный хэт не меньше, чем бочка.",
      ),
    },
    groove: text(
      "Put open hats on the off-beats and shuffle the percussion slightly.",
      "Ставьте открытые хэты на офбиты и слегка сдвигайте перкуссию в шаффл.",
    ),
    drums: text(
      "Keep a solid kick on every beat and build movement with claps, shakers and hats.",
      "Держите плотную бочку на каждой доле, а движение стройте хлопками, шейкерами и хэтами.",
    ),
    bass: text(
      "Write a bassline that bounces between the kicks and never sits on top of them.",
      "Пишите бас, который пружинит между ударами бочки и никогда не ложится на них.",
    ),
    harmony: text(
      "Loop two warm chords, such as minor sevenths, and vary them with filters.",
      "Зациклите два тёплых аккорда, например минорные септаккорды, и разнообразьте их фильтрами.",
    ),
    instruments: text(
      "Organ stabs, piano chords or a chopped vocal can become the hook.",
      "Хуком могут стать органные стэбы, аккорды фортепиано или нарезанный вокал.",
    ),
    vocal: text(
      "Use short vocal phrases or chops that repeat rather than full verses.",
      "Берите короткие вокальные фразы или чопы, которые повторяются, а не целые куплеты.",
    ),
    arrangement: text(
      "Give DJs 16 to 32 bars of drums at the start and at the end of the track.",
      "Оставьте диджеям по 16–32 такта барабанов в начале и в конце трека.",
    ),
    soundDesign: text(
      "Build tension with filter sweeps and slow automation instead of adding new sounds.",
      "Нагнетайте напряжение свипами фильтра и медленной автоматизацией, а не новыми звуками.",
    ),
    mixingRisks: [
      text(
        "A kick and bass fighting over the same low frequencies kill the groove on a club system.",
        "Бочка и бас, которые спорят за одни и те же низкие частоты, убивают грув на клубной системе.",
      ),
      text(
        "A loop that never changes loses the dancefloor after a few minutes.",
        "Петля, которая никогда не меняется, через пару минут теряет танцпол.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "mr-fingers-can-you-feel-it",
        artist: "Mr. Fingers",
        title: "Can You Feel It",
        releaseYear: 1986,
        searchQuery: "Mr. Fingers Can You Feel It",
        listenFor: [
          goal(
            "low-end",
            "How a simple, warm bassline becomes the emotional center of the track.",
            "Как простой тёплый бас становится эмоциональным центром трека.",
          ),
          goal(
            "texture",
            "How lush pads float above a plain drum machine groove.",
            "Как пышные пэды парят над простым грувом драм-машины.",
          ),
        ],
      }),
      reference({
        id: "daft-punk-one-more-time",
        artist: "Daft Punk",
        title: "One More Time",
        releaseYear: 2000,
        searchQuery: "Daft Punk One More Time",
        listenFor: [
          goal(
            "vocal",
            "How a heavily processed vocal turns into a chanted hook.",
            "Как сильно обработанный вокал превращается в скандируемый хук.",
          ),
          goal(
            "dynamics",
            "How the long breakdown removes the kick and makes its return feel huge.",
            "Как длинный брейкдаун убирает бочку и делает её возвращение огромным.",
          ),
        ],
      }),
      reference({
        id: "fisher-losing-it",
        artist: "Fisher",
        title: "Losing It",
        releaseYear: 2018,
        searchQuery: "Fisher Losing It",
        listenFor: [
          goal(
            "arrangement",
            "How a long build on a single vocal phrase creates tension before the drop.",
            "Как длинный подъём на одной вокальной фразе нагнетает напряжение перед дропом.",
          ),
          goal(
            "low-end",
            "How a punchy, rolling bassline drives a stripped tech-house groove.",
            "Как плотный катящийся бас ведёт аскетичный тех-хаусный грув.",
          ),
        ],
      }),
    ],
  },
};
