import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const lofiChill: CreativeDirectionProfile = {
  id: "lofi-chill",
  name: text("Lo-Fi, Chillhop & Downtempo", "Lo-fi, chillhop и downtempo"),
  summary: text(
    "Dusty, swung drums, warm sampled chords and a relaxed mood invite the listener to stay for a while.",
    "Пыльные свингующие барабаны, тёплые сэмплированные аккорды и расслабленное настроение приглашают задержаться подольше.",
  ),
  fitHint: text(
    "A fit for instrumental music in the background that should feel warm, calm and a little nostalgic.",
    "Подходит для инструментальной фоновой музыки, которая должна звучать тепло, спокойно и чуть ностальгично.",
  ),
  subgenres: [
    {
      id: "lofi-hip-hop",
      name: text("Lo-fi hip-hop", "Lo-fi хип-хоп"),
      distinction: text(
        "Swung, dusty drums and a looped jazzy sample under vinyl noise.",
        "Свингующие пыльные барабаны и зацикленный джазовый сэмпл под шумом винила.",
      ),
      accentSignals: ["mood:calm", "groove:swung", "instrument:samples"],
    },
    {
      id: "chillhop",
      name: text("Chillhop", "Чиллхоп"),
      distinction: text(
        "Cleaner production with live bass, warm keys and a playful groove.",
        "Более чистый продакшн с живым басом, тёплыми клавишами и игривым грувом.",
      ),
      accentSignals: ["mood:warm", "instrument:piano-keys", "instrument:live-bass"],
    },
    {
      id: "downtempo",
      name: text("Downtempo", "Даунтемпо"),
      distinction: text(
        "Slow, straight beats with pads and a spacious, cinematic sound.",
        "Медленные ровные биты с пэдами и просторным кинематографичным звуком.",
      ),
      accentSignals: ["energy:low", "groove:straight", "instrument:pads"],
    },
  ],
  signals: {
    moods: signals(["calm", 3], ["warm", 3], ["dreamy", 2], ["melancholic", 1]),
    energies: signals(["low", 3]),
    grooves: signals(["swung", 3], ["straight", 2]),
    densities: signals(["sparse", 3], ["balanced", 2]),
    vocals: signals(["instrumental", 3], ["chopped", 1]),
    instruments: signals(["samples", 3], ["piano-keys", 2], ["electronic-drums", 2], ["found-sound", 2]),
    contexts: signals(["background", 3], ["headphones", 2], ["focused-listening", 2]),
  },
  production: {
    tempo: {
      minBpm: 62,
      maxBpm: 96,
      feel: text(
        "Laid-back and unhurried, with drums that lean behind the beat.",
        "Расслабленно и неспешно: барабаны слегка отстают от доли.",
      ),
    },
    groove: text(
      "Set the swing to around 55–60 percent and nudge the snare slightly late.",
      "Выставьте свинг около 55–60 процентов и немного сдвиньте снейр назад.",
    ),
    drums: text(
      "Use soft kicks and snares with their high end rolled off.",
      "Берите мягкие бочки и снейры со срезанным верхом.",
    ),
    bass: text(
      "A round, soft bass that follows the chord roots keeps the low end calm.",
      "Округлый мягкий бас по основным тонам аккордов сохраняет низ спокойным.",
    ),
    harmony: text(
      "Loop two to four jazzy chords with sevenths and ninths.",
      "Зациклите два-четыре джазовых аккорда с септимами и нонами.",
    ),
    instruments: text(
      "A Rhodes, a muted guitar or a chopped jazz sample can carry the whole loop.",
      "Весь луп может вытянуть родес, приглушённая гитара или нарезанный джазовый сэмпл.",
    ),
    vocal: text(
      "Stay instrumental or add a short speech or vocal sample for color.",
      "Оставьте трек инструментальным или добавьте для краски короткий сэмпл речи или вокала.",
    ),
    arrangement: text(
      "Let the loop run with small changes, such as dropping the drums for a bar.",
      "Пусть луп идёт с мелкими изменениями, например с выключением барабанов на такт.",
    ),
    soundDesign: text(
      "Add vinyl crackle, tape wobble and a gentle low-pass to age the sound.",
      "Добавьте треск винила, плавание плёнки и мягкий лоу-пасс, чтобы состарить звук.",
    ),
    mixingRisks: [
      text(
        "Too much low-pass filtering makes the whole track sound muffled.",
        "Избыток лоу-пасса делает весь трек глухим.",
      ),
      text(
        "Noise and crackle set too loud distract from the music.",
        "Слишком громкие шумы и треск отвлекают от музыки.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "nujabes-feather",
        artist: "Nujabes",
        title: "Feather",
        releaseYear: 2005,
        searchQuery: "Nujabes Feather",
        listenFor: [
          goal(
            "rhythm",
            "How relaxed, swung drums sit under a jazzy piano loop.",
            "Как расслабленные свингующие барабаны ложатся под джазовую петлю фортепиано.",
          ),
          goal(
            "arrangement",
            "How the loop changes only slightly while the verses move on.",
            "Как петля меняется совсем немного, пока сменяются куплеты.",
          ),
        ],
      }),
      reference({
        id: "j-dilla-dont-cry",
        artist: "J Dilla",
        title: "Don't Cry",
        releaseYear: 2006,
        searchQuery: "J Dilla Don't Cry",
        listenFor: [
          goal(
            "rhythm",
            "How unquantized, lazy drums give a simple soul loop its groove.",
            "Как неквантованные ленивые барабаны дают простой соул-петле её грув.",
          ),
          goal(
            "texture",
            "How a chopped soul sample is repeated and varied like an instrument.",
            "Как нарезанный соул-сэмпл повторяется и варьируется, словно инструмент.",
          ),
        ],
      }),
      reference({
        id: "massive-attack-teardrop",
        artist: "Massive Attack",
        title: "Teardrop",
        releaseYear: 1998,
        searchQuery: "Massive Attack Teardrop",
        listenFor: [
          goal(
            "rhythm",
            "How a slow, straight beat with a heartbeat-like kick sets a calm pulse.",
            "Как медленный прямой бит с бочкой, похожей на сердцебиение, задаёт спокойный пульс.",
          ),
          goal(
            "texture",
            "How harpsichord and sparse keys leave room for a floating vocal.",
            "Как клавесин и редкие клавишные оставляют место парящему вокалу.",
          ),
        ],
      }),
    ],
  },
};
