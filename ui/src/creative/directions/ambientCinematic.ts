import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const ambientCinematic: CreativeDirectionProfile = {
  id: "ambient-cinematic",
  name: text("Ambient & Cinematic", "Ambient и cinematic"),
  summary: text(
    "Slowly evolving textures, space and harmony take the place of beats and song structure.",
    "Место битов и песенной формы занимают медленно развивающиеся текстуры, пространство и гармония.",
  ),
  fitHint: text(
    "A fit for music that builds a space or a scene and can do without drums.",
    "Подходит для музыки, которая строит пространство или сцену и может обойтись без барабанов.",
  ),
  subgenres: [
    {
      id: "ambient",
      name: text("Ambient", "Эмбиент"),
      distinction: text(
        "Endless, slowly changing pads and drones without a beat.",
        "Бесконечные, медленно меняющиеся пэды и дроны без бита.",
      ),
      accentSignals: ["groove:free", "energy:low", "instrument:pads"],
    },
    {
      id: "cinematic-underscore",
      name: text("Cinematic underscore", "Кинематографичный андерскор"),
      distinction: text(
        "Strings, layered textures and dynamic swells that follow a story.",
        "Струнные, многослойные текстуры и динамические нарастания, которые следуют за сюжетом.",
      ),
      accentSignals: ["context:focused-listening", "instrument:strings", "density:dense"],
    },
    {
      id: "dark-ambient",
      name: text("Dark ambient", "Дарк-эмбиент"),
      distinction: text(
        "Low drones, dissonance and processed found sounds that unsettle the listener.",
        "Низкие дроны, диссонансы и обработанные найденные звуки, которые тревожат слушателя.",
      ),
      accentSignals: ["mood:dark", "mood:tense", "instrument:found-sound"],
    },
  ],
  signals: {
    moods: signals(["dreamy", 3], ["calm", 3], ["dark", 2], ["tense", 2]),
    energies: signals(["low", 3], ["medium", 1]),
    grooves: signals(["free", 3], ["straight", 1]),
    densities: signals(["sparse", 3], ["dense", 1]),
    vocals: signals(["instrumental", 3], ["choir", 2], ["spoken", 1]),
    instruments: signals(["pads", 3], ["strings", 3], ["found-sound", 3], ["piano-keys", 1]),
    contexts: signals(["focused-listening", 3], ["background", 3], ["headphones", 2]),
  },
  production: {
    tempo: {
      minBpm: 40,
      maxBpm: 100,
      feel: text(
        "BPM may be only a guide for automation and event synchronization.",
        "BPM может быть лишь ориентиром для автоматизации и синхронизации событий.",
      ),
    },
    groove: text(
      "Create movement with slow swells and evolving textures instead of a drum pattern.",
      "Создавайте движение медленными нарастаниями и развивающимися текстурами вместо барабанного рисунка.",
    ),
    drums: text(
      "If percussion is used, keep it to sparse, distant hits or processed textures.",
      "Если перкуссия нужна, ограничьтесь редкими далёкими ударами или обработанными текстурами.",
    ),
    bass: text(
      "A low drone or a sustained sub note can anchor the harmony without a bass line.",
      "Низкий дрон или протяжная саб-нота могут заякорить гармонию без басовой партии.",
    ),
    harmony: text(
      "Hold long chords and change one note at a time so that the harmony drifts.",
      "Тяните длинные аккорды и меняйте по одной ноте, чтобы гармония дрейфовала.",
    ),
    instruments: text(
      "Pads, bowed strings, a soft piano or a processed field recording can form the core.",
      "Основу могут составить пэды, смычковые струнные, мягкое фортепиано или обработанная полевая запись.",
    ),
    vocal: text(
      "Use wordless voices or a choir as one more texture rather than as a lead.",
      "Используйте голоса без слов или хор как ещё одну текстуру, а не как ведущую партию.",
    ),
    arrangement: text(
      "Plan the track as a slow arc of rising and falling density over several minutes.",
      "Выстройте трек как медленную арку нарастания и спада плотности на протяжении нескольких минут.",
    ),
    soundDesign: text(
      "Stretch, granulate and reverse sounds to turn them into new textures.",
      "Растягивайте, гранулируйте и разворачивайте звуки, превращая их в новые текстуры.",
    ),
    mixingRisks: [
      text(
        "Long reverb tails stacked on every layer wash the mix into a blur.",
        "Длинные хвосты реверба на каждом слое превращают микс в кашу.",
      ),
      text(
        "Very quiet passages can vanish entirely on laptop and phone speakers.",
        "Очень тихие места могут полностью пропасть на динамиках ноутбука и телефона.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "brian-eno-1-1",
        artist: "Brian Eno",
        title: "1/1",
        releaseYear: 1978,
        searchQuery: "Brian Eno 1/1",
        listenFor: [
          goal(
            "texture",
            "How a few piano notes and tape loops repeat with space between them.",
            "Как несколько нот фортепиано и плёночные петли повторяются с паузами между ними.",
          ),
          goal(
            "dynamics",
            "How the music stays at one gentle level without a climax.",
            "Как музыка держится на одном мягком уровне без кульминации.",
          ),
        ],
      }),
      reference({
        id: "hans-zimmer-time",
        artist: "Hans Zimmer",
        title: "Time",
        releaseYear: 2010,
        searchQuery: "Hans Zimmer Time",
        listenFor: [
          goal(
            "arrangement",
            "How one simple chord progression grows by adding layers until the climax.",
            "Как одна простая последовательность аккордов разрастается новыми слоями до кульминации.",
          ),
          goal(
            "dynamics",
            "How the piece falls back to a single piano at the end.",
            "Как в конце пьеса возвращается к одному фортепиано.",
          ),
        ],
      }),
      reference({
        id: "max-richter-on-the-nature-of-daylight",
        artist: "Max Richter",
        title: "On the Nature of Daylight",
        releaseYear: 2004,
        searchQuery: "Max Richter On the Nature of Daylight",
        listenFor: [
          goal(
            "texture",
            "How slow, overlapping string lines weave a deep emotional fabric.",
            "Как медленные переплетающиеся линии струнных создают глубокую эмоциональную фактуру.",
          ),
          goal(
            "arrangement",
            "How the piece builds tension through harmony and orchestration alone.",
            "Как пьеса нагнетает напряжение одной только гармонией и оркестровкой.",
          ),
        ],
      }),
    ],
  },
};
