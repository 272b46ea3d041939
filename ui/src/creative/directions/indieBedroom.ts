import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const indieBedroom: CreativeDirectionProfile = {
  id: "indie-bedroom",
  name: text("Indie & Bedroom Pop", "Инди и bedroom pop"),
  summary: text(
    "A personal song, a few home-recorded instruments and a hazy charm matter more than polish.",
    "Личная песня, несколько записанных дома инструментов и туманное обаяние важнее глянца.",
  ),
  fitHint: text(
    "A fit for a personal, honest song that can be recorded at home and should sound close.",
    "Подходит для личной честной песни, которую можно записать дома и которая должна звучать близко.",
  ),
  subgenres: [
    {
      id: "bedroom-pop",
      name: text("Bedroom pop", "Бедрум-поп"),
      distinction: text(
        "A soft, close vocal, cheap-sounding drums and a home-recorded intimacy.",
        "Мягкий близкий вокал, нарочито дешёвые барабаны и домашняя камерность.",
      ),
      accentSignals: ["mood:intimate", "density:sparse", "context:headphones"],
    },
    {
      id: "dream-pop",
      name: text("Dream pop", "Дрим-поп"),
      distinction: text(
        "Reverb-drenched guitars and pads with a blurred, floating vocal.",
        "Утопающие в реверберации гитары и пэды и размытый парящий вокал.",
      ),
      accentSignals: ["mood:dreamy", "instrument:pads", "vocal:melodic"],
    },
    {
      id: "indie-electronic",
      name: text("Indie electronic", "Инди-электроника"),
      distinction: text(
        "Glitchy beats, found sounds and synths around an indie song.",
        "Глитчевые биты, найденные звуки и синты вокруг инди-песни.",
      ),
      accentSignals: ["groove:broken", "instrument:synths", "instrument:found-sound"],
    },
  ],
  signals: {
    moods: signals(["intimate", 3], ["dreamy", 3], ["melancholic", 2], ["playful", 1]),
    energies: signals(["low", 3], ["medium", 2]),
    grooves: signals(["straight", 2], ["swung", 1], ["free", 1]),
    densities: signals(["sparse", 3], ["balanced", 2]),
    vocals: signals(["melodic", 3], ["spoken", 1], ["instrumental", 1]),
    instruments: signals(["guitars", 3], ["synths", 2], ["found-sound", 2], ["piano-keys", 1]),
    contexts: signals(["headphones", 3], ["focused-listening", 3], ["short-video", 1]),
  },
  production: {
    tempo: {
      minBpm: 72,
      maxBpm: 124,
      feel: text(
        "Relaxed and unforced, it often sounds slower than its actual tempo.",
        "Расслабленный и ненавязчивый, он часто звучит медленнее своего реального темпа.",
      ),
    },
    groove: text(
      "Keep a simple, slightly loose beat that never competes with the song.",
      "Держите простой, слегка неровный бит, который никогда не спорит с песней.",
    ),
    drums: text(
      "Use a soft drum machine or a lightly played kit, low in the mix.",
      "Берите мягкую драм-машину или тихо сыгранную установку и держите их тихо в миксе.",
    ),
    bass: text(
      "A simple bass line on the root notes or a soft synth bass is enough.",
      "Достаточно простой партии баса по основным тонам или мягкого синт-баса.",
    ),
    harmony: text(
      "Try major seventh chords or unexpected chord changes for a bittersweet color.",
      "Попробуйте большие септаккорды или неожиданные смены аккордов ради горько-сладкой окраски.",
    ),
    instruments: text(
      "A chorused guitar, a small synth or a phone recording can define the sound.",
      "Звук может определить гитара с хорусом, маленький синт или запись на телефон.",
    ),
    vocal: text(
      "Record a quiet, close vocal and double it softly instead of belting.",
      "Запишите тихий близкий вокал и мягко его удвойте вместо того, чтобы петь в полный голос.",
    ),
    arrangement: text(
      "Keep the form short and let one new sound enter in each section.",
      "Держите форму короткой и вводите в каждой части по одному новому звуку.",
    ),
    soundDesign: text(
      "Embrace tape hiss, detuning and room noise as part of the character.",
      "Принимайте шипение плёнки, расстройку и шум комнаты как часть характера.",
    ),
    mixingRisks: [
      text(
        "Too much reverb on the vocal pushes the lyrics far away.",
        "Лишний реверб на вокале уводит текст слишком далеко.",
      ),
      text(
        "Lo-fi effects stacked on every track turn the mix muddy and dull.",
        "Lo-fi-эффекты на каждой дорожке делают микс мутным и тусклым.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "clairo-pretty-girl",
        artist: "Clairo",
        title: "Pretty Girl",
        releaseYear: 2017,
        searchQuery: "Clairo Pretty Girl",
        listenFor: [
          goal(
            "vocal",
            "How a soft, close vocal sounds as if it were recorded in a bedroom.",
            "Как мягкий близкий вокал звучит так, будто его записали в спальне.",
          ),
          goal(
            "texture",
            "How cheap-sounding synths and a drum machine create charm instead of polish.",
            "Как нарочито дешёвые синты и драм-машина создают обаяние вместо глянца.",
          ),
        ],
      }),
      reference({
        id: "beach-house-space-song",
        artist: "Beach House",
        title: "Space Song",
        releaseYear: 2015,
        searchQuery: "Beach House Space Song",
        listenFor: [
          goal(
            "texture",
            "How descending guitar lines and a washed-out organ create a floating space.",
            "Как нисходящие гитарные линии и размытый орган создают парящее пространство.",
          ),
          goal(
            "vocal",
            "How a blurred, reverberant vocal becomes part of the texture.",
            "Как размытый гулкий вокал становится частью текстуры.",
          ),
        ],
      }),
      reference({
        id: "tame-impala-the-less-i-know-the-better",
        artist: "Tame Impala",
        title: "The Less I Know the Better",
        releaseYear: 2015,
        searchQuery: "Tame Impala The Less I Know the Better",
        listenFor: [
          goal(
            "low-end",
            "How a bouncy bass line carries the song under a dreamy vocal.",
            "Как пружинящий бас несёт песню под мечтательным вокалом.",
          ),
          goal(
            "sound-design",
            "How phasers and filters give the track its psychedelic color.",
            "Как фейзеры и фильтры придают треку психоделическую окраску.",
          ),
        ],
      }),
    ],
  },
};
