import type { CreativeDirectionProfile } from "../catalogTypes";
import { goal, reference, signals, text } from "./authoring";

export const techno: CreativeDirectionProfile = {
  id: "techno",
  name: text("Techno", "Техно"),
  summary: text(
    "A relentless kick, hypnotic repetition and evolving machine textures carry the track.",
    "Трек держится на неумолимой бочке, гипнотических повторах и развивающихся машинных текстурах.",
  ),
  fitHint: text(
    "A fit for long, driving club tracks in which tension builds through repetition and sound rather than melody.",
    "Подходит для длинных напористых клубных треков, где напряжение растёт за счёт повторов и звука, а не мелодии.",
  ),
  subgenres: [
    {
      id: "hypnotic-techno",
      name: text("Hypnotic techno", "Гипнотическое техно"),
      distinction: text(
        "Rolling, looped percussion changes so slowly that it pulls the listener into a trance.",
        "Катящаяся зацикленная перкуссия меняется так медленно, что затягивает слушателя в транс.",
      ),
      accentSignals: ["mood:dark", "groove:four-on-floor", "context:club"],
    },
    {
      id: "melodic-techno",
      name: text("Melodic techno", "Мелодик-техно"),
      distinction: text(
        "Arpeggiated synth lines and emotional build-ups over a driving kick.",
        "Арпеджированные синтовые линии и эмоциональные подъёмы поверх напористой бочки.",
      ),
      accentSignals: ["mood:dreamy", "instrument:synths", "density:dense"],
    },
    {
      id: "industrial-techno",
      name: text("Industrial techno", "Индастриал-техно"),
      distinction: text(
        "Distorted kicks, metallic noise and harsh found sounds at full intensity.",
        "Перегруженные бочки, металлический шум и жёсткие найденные звуки на полной интенсивности.",
      ),
      accentSignals: ["mood:aggressive", "energy:high", "instrument:found-sound"],
    },
  ],
  signals: {
    moods: signals(["dark", 3], ["tense", 3], ["aggressive", 2], ["dreamy", 1]),
    energies: signals(["high", 3], ["medium", 2]),
    grooves: signals(["four-on-floor", 3], ["straight", 2]),
    densities: signals(["dense", 3], ["balanced", 2]),
    vocals: signals(["instrumental", 3], ["spoken", 1], ["chopped", 1]),
    instruments: signals(["electronic-drums", 3], ["synths", 3], ["found-sound", 2], ["synth-bass", 2]),
    contexts: signals(["club", 3], ["live", 2], ["headphones", 1]),
  },
  production: {
    tempo: {
      minBpm: 124,
      maxBpm: 140,
      feel: text(
        "Feels relentless: the pulse never stops, only the textures around it change.",
        "Ощущается неумолимо: пульс не останавливается, меняются только текстуры вокруг него.",
      ),
    },
    groove: text(
      "Keep the kick on every beat and create swing with off-beat percussion and hats.",
      "Держите бочку на каждой доле, а свинг создавайте офбитной перкуссией и хэтами.",
    ),
    drums: text(
      "Design a kick with a clear attack and a long, tuned tail that defines the low end.",
      "Соберите бочку с чёткой атакой и длинным настроенным хвостом, который определяет низ.",
    ),
    bass: text(
      "Sub can extend the kick or form a separate pulse, but not both at once.",
      "Саб может продолжать бочку или образовывать отдельный пульс, но не то и другое сразу.",
    ),
    harmony: text(
      "Stay on one chord or a single repeating stab and create tension with filtering.",
      "Оставайтесь на одном аккорде или одном повторяющемся стэбе, а напряжение создавайте фильтрацией.",
    ),
    instruments: text(
      "A single modulated synth sequence or a processed field recording can lead the whole track.",
      "Весь трек может вести одна модулируемая синтовая секвенция или обработанная полевая запись.",
    ),
    vocal: text(
      "Use a spoken phrase or a vocal fragment as texture, not as a song.",
      "Используйте произнесённую фразу или обрывок вокала как текстуру, а не как песню.",
    ),
    arrangement: text(
      "Add or remove one element every 16 or 32 bars instead of writing sections.",
      "Добавляйте или убирайте по одному элементу каждые 16 или 32 такта вместо деления на части.",
    ),
    soundDesign: text(
      "Automate filters, delays and distortion by hand so that the loop keeps evolving.",
      "Автоматизируйте фильтры, дилеи и дисторшн вручную, чтобы петля всё время развивалась.",
    ),
    mixingRisks: [
      text(
        "Too much reverb on the percussion washes out the groove on a big system.",
        "Лишний реверб на перкуссии размывает грув на большой системе.",
      ),
      text(
        "Harsh highs from distortion become painful at club volume.",
        "Резкий верх от дисторшна становится болезненным на клубной громкости.",
      ),
    ],
  },
  referenceCuration: {
    status: "ready",
    tracks: [
      reference({
        id: "jeff-mills-the-bells",
        artist: "Jeff Mills",
        title: "The Bells",
        releaseYear: null,
        searchQuery: "Jeff Mills The Bells",
        listenFor: [
          goal(
            "rhythm",
            "How a fast, looping drum pattern stays hypnotic without a single breakdown.",
            "Как быстрый зацикленный барабанный рисунок остаётся гипнотическим без единого брейкдауна.",
          ),
          goal(
            "sound-design",
            "How one bell-like synth riff carries the whole track.",
            "Как один синтовый рифф, похожий на колокол, несёт весь трек.",
          ),
        ],
      }),
      reference({
        id: "rhythim-is-rhythim-strings-of-life",
        artist: "Rhythim Is Rhythim",
        title: "Strings of Life",
        releaseYear: 1987,
        searchQuery: "Rhythim Is Rhythim Strings of Life",
        listenFor: [
          goal(
            "arrangement",
            "How piano and string stabs bring drama to a machine groove.",
            "Как стэбы фортепиано и струнных добавляют драмы машинному груву.",
          ),
          goal(
            "dynamics",
            "How the track stops and starts again to build tension without a classic drop.",
            "Как трек останавливается и запускается снова, нагнетая напряжение без классического дропа.",
          ),
        ],
      }),
      reference({
        id: "stephan-bodzin-powers-of-ten",
        artist: "Stephan Bodzin",
        title: "Powers of Ten",
        releaseYear: 2015,
        searchQuery: "Stephan Bodzin Powers of Ten",
        listenFor: [
          goal(
            "sound-design",
            "How an evolving arpeggio changes color through the movement of its filter.",
            "Как развивающееся арпеджио меняет окраску за счёт движения фильтра.",
          ),
          goal(
            "low-end",
            "How the sub bass pulses apart from the kick without clashing with it.",
            "Как саб-бас пульсирует отдельно от бочки и не спорит с ней.",
          ),
        ],
      }),
    ],
  },
};
