// The creative questionnaire: seven facets of answer options, keyed like the catalog's signals.
import type { CreativeFacetId, CreativeQuestionnaire as CreativeQuestionnaireShape } from "./catalogTypes";

/** The questionnaire's shape under the constant's name, so that one import names both. */
export type CreativeQuestionnaire = CreativeQuestionnaireShape;

export const CreativeQuestionnaire: CreativeQuestionnaireShape = {
  moods: {
    question: {
      en: "What single feeling should the track leave behind?",
      ru: "Какое главное ощущение должен оставить трек?",
    },
    hint: {
      en: "Choose one leading feeling so the result does not become an unfocused mixture.",
      ru: "Выберите одно ведущее ощущение, чтобы результат не превратился в размытую смесь.",
    },
    minSelections: 1,
    maxSelections: 3,
    options: [
      {
        id: "uplifting",
        label: { en: "Uplifting", ru: "Вдохновляющее" },
        description: {
          en: "Bright harmony and a rising line leave the listener lifted.",
          ru: "Светлая гармония и восходящая линия оставляют слушателя на подъёме.",
        },
      },
      {
        id: "melancholic",
        label: { en: "Melancholic", ru: "Меланхоличное" },
        description: {
          en: "A bittersweet sadness carried by minor colors and a restrained delivery.",
          ru: "Светлая грусть на минорных красках и сдержанной подаче.",
        },
      },
      {
        id: "dark",
        label: { en: "Dark", ru: "Мрачное" },
        description: {
          en: "Low registers, minor tension and shadowy textures set a heavy tone.",
          ru: "Низкие регистры, минорное напряжение и тёмные текстуры задают тяжёлый тон.",
        },
      },
      {
        id: "warm",
        label: { en: "Warm", ru: "Тёплое" },
        description: {
          en: "Soft saturation, rounded lows and mellow chords feel close and friendly.",
          ru: "Мягкая сатурация, округлый низ и бархатные аккорды звучат близко и по-доброму.",
        },
      },
      {
        id: "dreamy",
        label: { en: "Dreamy", ru: "Мечтательное" },
        description: {
          en: "Blurred edges, long reverb tails and floating harmony feel weightless.",
          ru: "Размытые края, длинные хвосты реверба и парящая гармония дают ощущение невесомости.",
        },
      },
      {
        id: "aggressive",
        label: { en: "Aggressive", ru: "Агрессивное" },
        description: {
          en: "Hard attacks, distortion and a forceful delivery push against the listener.",
          ru: "Жёсткие атаки, дисторшн и напористая подача давят на слушателя.",
        },
      },
      {
        id: "intimate",
        label: { en: "Intimate", ru: "Камерное" },
        description: {
          en: "A close delivery, as if the performer is near the listener.",
          ru: "Близкая подача, будто исполнитель находится рядом со слушателем.",
        },
      },
      {
        id: "playful",
        label: { en: "Playful", ru: "Игривое" },
        description: {
          en: "Bouncy rhythms, surprising sounds and a wink in the delivery.",
          ru: "Пружинящий ритм, неожиданные звуки и ирония в подаче.",
        },
      },
      {
        id: "tense",
        label: { en: "Tense", ru: "Напряжённое" },
        description: {
          en: "Unresolved harmony and a nervous pulse keep the listener on edge.",
          ru: "Неразрешённая гармония и нервный пульс держат слушателя в напряжении.",
        },
      },
      {
        id: "calm",
        label: { en: "Calm", ru: "Спокойное" },
        description: {
          en: "Slow movement and gentle dynamics let the listener breathe out.",
          ru: "Неспешное движение и мягкая динамика дают слушателю выдохнуть.",
        },
      },
    ],
  },
  energies: {
    question: { en: "How should the track feel physically?", ru: "Как трек должен ощущаться телом?" },
    hint: {
      en: "This is about event rate and performance intensity, not file loudness or a specific BPM.",
      ru: "Речь о частоте событий и напоре исполнения, а не о громкости файла или конкретном BPM.",
    },
    minSelections: 1,
    maxSelections: 1,
    options: [
      {
        id: "low",
        label: { en: "Calm", ru: "Спокойно" },
        description: {
          en: "There are pauses and air; useful for close vocals, lo-fi, ambient and slow development.",
          ru: "Есть паузы и воздух; подходит для близкого вокала, lo-fi, эмбиента и медленного развития.",
        },
      },
      {
        id: "medium",
        label: { en: "Moving", ru: "С движением" },
        description: {
          en: "Rhythm carries the track while leaving room for lyrics and melody; common in rap, R&B and pop.",
          ru: "Ритм ведёт трек и оставляет место тексту и мелодии; так часто звучат рэп, R&B и поп.",
        },
      },
      {
        id: "high",
        label: { en: "Driven", ru: "С напором" },
        description: {
          en: "Few calm passages, a strong attack or constant pulse; useful for club music, rock and energetic drops.",
          ru: "Мало спокойных мест, сильная атака или постоянный пульс; подходит для клубной музыки, рока и энергичных дропов.",
        },
      },
    ],
  },
  grooves: {
    question: { en: "How should the rhythm move?", ru: "Как должен двигаться ритм?" },
    hint: {
      en: "Choose one core pattern. Use the preview button when a term is unfamiliar.",
      ru: "Выберите один базовый паттерн. Если термин незнаком, послушайте пример кнопкой превью.",
    },
    minSelections: 1,
    maxSelections: 2,
    options: [
      {
        id: "straight",
        label: { en: "Straight pulse", ru: "Ровный пульс" },
        description: {
          en: "Kick and snare land where expected. A clear foundation for a song or rap.",
          ru: "Бочка и снейр приходят туда, где их ждёшь. Понятная основа для песни или рэпа.",
        },
      },
      {
        id: "swung",
        label: { en: "Rolling swing", ru: "Катящийся свинг" },
        description: {
          en: "Every second short hit arrives a little late, which creates a rolling feel.",
          ru: "Каждый второй короткий удар чуть запаздывает, и ритм начинает катиться.",
        },
      },
      {
        id: "syncopated",
        label: { en: "Offbeat accents", ru: "Акценты между долями" },
        description: {
          en: "Some strong hits move between the main beats and push the rhythm forward.",
          ru: "Часть сильных ударов смещается между основными долями и толкает ритм вперёд.",
        },
      },
      {
        id: "four-on-floor",
        label: { en: "Kick on every beat", ru: "Бочка на каждую долю" },
        description: {
          en: "A steady club pulse with four kick hits in every bar.",
          ru: "Ровный клубный пульс: четыре удара бочки в каждом такте.",
        },
      },
      {
        id: "half-time",
        label: { en: "Heavy half-time", ru: "Тяжёлый халфтайм" },
        description: {
          en: "The snare lands less often, making a fast BPM feel half as slow.",
          ru: "Снейр звучит реже, и быстрый BPM ощущается вдвое медленнее.",
        },
      },
      {
        id: "broken",
        label: { en: "Broken responses", ru: "Ломаные ответы" },
        description: {
          en: "Kick and snare seem to answer each other across noticeable gaps.",
          ru: "Бочка и снейр словно отвечают друг другу через заметные паузы.",
        },
      },
      {
        id: "free",
        label: { en: "No fixed drum loop", ru: "Без постоянных барабанов" },
        description: {
          en: "Textures, pulses or sparse events create movement instead of a constant beat.",
          ru: "Движение создают текстуры, пульсации и редкие события, а не постоянный бит.",
        },
      },
    ],
  },
  densities: {
    question: {
      en: "How many important layers should play at once?",
      ru: "Сколько главных слоёв должно звучать одновременно?",
    },
    hint: {
      en: "Count only the parts that genuinely ask for the listener's attention.",
      ru: "Считайте только партии, которые действительно требуют внимания слушателя.",
    },
    minSelections: 1,
    maxSelections: 1,
    options: [
      {
        id: "sparse",
        label: { en: "One or two lead layers", ru: "Один-два ведущих слоя" },
        description: {
          en: "Vocal or melody, rhythm and plenty of open space. Every new sound is noticeable.",
          ru: "Вокал или мелодия, ритм и много свободного места. Каждый новый звук заметен.",
        },
      },
      {
        id: "balanced",
        label: { en: "Several clear roles", ru: "Несколько ясных ролей" },
        description: {
          en: "Rhythm, bass, harmony and a lead part work together without constant competition.",
          ru: "Ритм, бас, гармония и ведущая партия работают вместе и не спорят друг с другом.",
        },
      },
      {
        id: "dense",
        label: { en: "Many active parts", ru: "Много активных партий" },
        description: {
          en: "Layers, backing parts or textures move at once, so their roles need deliberate separation.",
          ru: "Слои, подголоски или текстуры движутся одновременно, поэтому их роли нужно разводить осознанно.",
        },
      },
    ],
  },
  vocals: {
    question: { en: "What role should the voice play?", ru: "Какую роль должен играть голос?" },
    hint: {
      en: "Choose one leading role. Backing vocals and effects can be decided later.",
      ru: "Выберите одну ведущую роль. Бэк-вокал и эффекты можно решить позже.",
    },
    minSelections: 1,
    maxSelections: 2,
    options: [
      {
        id: "instrumental",
        label: { en: "Instrumental", ru: "Инструментал" },
        description: {
          en: "No lead voice; melody, texture or rhythm carries the message.",
          ru: "Ведущего голоса нет: посыл несут мелодия, текстура или ритм.",
        },
      },
      {
        id: "melodic",
        label: { en: "Melodic vocal", ru: "Мелодичный вокал" },
        description: {
          en: "A sung line with a memorable melody leads the track.",
          ru: "Трек ведёт спетая линия с запоминающейся мелодией.",
        },
      },
      {
        id: "rap",
        label: { en: "Rap", ru: "Рэп" },
        description: {
          en: "Rhythmic lyrics ride the beat, with flow and diction first.",
          ru: "Ритмичный текст ложится на бит, и на первом месте флоу и дикция.",
        },
      },
      {
        id: "spoken",
        label: { en: "Spoken delivery", ru: "Разговорная подача" },
        description: {
          en: "Speech or half-spoken lines deliver the words without a sung melody.",
          ru: "Речь или полуговор доносят слова без спетой мелодии.",
        },
      },
      {
        id: "chopped",
        label: { en: "Chopped vocal", ru: "Нарезанный вокал" },
        description: {
          en: "Vocal fragments act as a rhythmic or melodic instrument.",
          ru: "Фрагменты вокала работают как ритмический или мелодический инструмент.",
        },
      },
      {
        id: "choir",
        label: { en: "Choir or layers", ru: "Хор или слои" },
        description: {
          en: "Stacked voices or a choir act as a wide harmonic layer.",
          ru: "Наслоённые голоса или хор работают как широкий гармонический слой.",
        },
      },
    ],
  },
  instruments: {
    question: { en: "Which sounds should form the foundation?", ru: "Какие звуки хочется поставить в основу?" },
    hint: {
      en: "Choose up to four groups. Sonvira highlights a combination that best supports the earlier answers.",
      ru: "Выберите до четырёх групп. Sonvira подсветит сочетание, которое лучше всего поддержит предыдущие ответы.",
    },
    minSelections: 1,
    maxSelections: 4,
    options: [
      {
        id: "808",
        label: { en: "808", ru: "808" },
        description: {
          en: "A long tuned sub kick that plays the bass notes and glides between them.",
          ru: "Длинная настроенная саб-бочка, которая играет басовые ноты и глайдит между ними.",
        },
      },
      {
        id: "synth-bass",
        label: { en: "Synth bass", ru: "Синт-бас" },
        description: {
          en: "A synthesized bass line, from a clean sub to a gritty moving tone.",
          ru: "Синтезированная басовая линия: от чистого саба до грязного подвижного тембра.",
        },
      },
      {
        id: "live-bass",
        label: { en: "Live bass", ru: "Живой бас" },
        description: {
          en: "A played electric or upright bass with human phrasing.",
          ru: "Сыгранный бас-гитарой или контрабасом бас с живой фразировкой.",
        },
      },
      {
        id: "electronic-drums",
        label: { en: "Electronic drums", ru: "Электронные барабаны" },
        description: {
          en: "Drum machines and programmed one-shots form the beat.",
          ru: "Бит собран из драм-машин и запрограммированных ваншотов.",
        },
      },
      {
        id: "acoustic-drums",
        label: { en: "Acoustic drums", ru: "Живые барабаны" },
        description: {
          en: "A recorded kit with a real room and real dynamics.",
          ru: "Записанная ударная установка с настоящей комнатой и живой динамикой.",
        },
      },
      {
        id: "samples",
        label: { en: "Samples", ru: "Сэмплы" },
        description: {
          en: "Loops and fragments of recordings become the core material.",
          ru: "Основным материалом становятся лупы и фрагменты чужих записей.",
        },
      },
      {
        id: "synths",
        label: { en: "Synths", ru: "Синтезаторы" },
        description: {
          en: "Synth leads, arpeggios and chords define the color.",
          ru: "Цвет трека задают синтезаторные лиды, арпеджио и аккорды.",
        },
      },
      {
        id: "piano-keys",
        label: { en: "Piano & keys", ru: "Фортепиано и клавишные" },
        description: {
          en: "Piano, electric piano or organ carries the harmony.",
          ru: "Гармонию несут фортепиано, электропиано или орган.",
        },
      },
      {
        id: "guitars",
        label: { en: "Guitars", ru: "Гитары" },
        description: {
          en: "Electric or acoustic guitars play riffs, chords or textures.",
          ru: "Электро- или акустические гитары играют риффы, аккорды или текстуры.",
        },
      },
      {
        id: "strings",
        label: { en: "Strings", ru: "Струнные" },
        description: {
          en: "Orchestral or solo strings add lines and emotional weight.",
          ru: "Оркестровые или сольные струнные добавляют линии и эмоциональный вес.",
        },
      },
      {
        id: "pads",
        label: { en: "Pads & drones", ru: "Пэды и дроны" },
        description: {
          en: "Long sustained tones fill the space and set the atmosphere.",
          ru: "Длинные тянущиеся звуки заполняют пространство и задают атмосферу.",
        },
      },
      {
        id: "found-sound",
        label: { en: "Found sound", ru: "Найденные звуки" },
        description: {
          en: "Field recordings and everyday noises become musical material.",
          ru: "Полевые записи и бытовые шумы становятся музыкальным материалом.",
        },
      },
    ],
  },
  contexts: {
    question: {
      en: "How will the listener most often encounter this track?",
      ru: "Как слушатель чаще всего встретит этот трек?",
    },
    hint: {
      en: "Choose one main scenario. It affects form and emphasis but does not guarantee platform success.",
      ru: "Выберите один основной сценарий. Он влияет на форму и акценты, но не гарантирует успеха на площадках.",
    },
    minSelections: 1,
    maxSelections: 2,
    options: [
      {
        id: "headphones",
        label: { en: "Personally, on headphones", ru: "Лично, в наушниках" },
        description: {
          en: "Details, stereo movement and close sounds are heard up close.",
          ru: "Детали, движение в стереопанораме и близкие звуки слышны вплотную.",
        },
      },
      {
        id: "club",
        label: { en: "On a loud system", ru: "На громкой системе" },
        description: {
          en: "Kick, bass and the drop must work on a big system at volume.",
          ru: "Бочка, бас и дроп должны работать на большой системе на громкости.",
        },
      },
      {
        id: "short-video",
        label: { en: "In a short video", ru: "В коротком видео" },
        description: {
          en: "The hook or signature sound should appear within the first few seconds.",
          ru: "Хук или фирменный звук должен появиться в первые секунды.",
        },
      },
      {
        id: "live",
        label: { en: "On stage", ru: "На сцене" },
        description: {
          en: "The arrangement leaves room for performance and the energy of the crowd.",
          ru: "Аранжировка оставляет место живому исполнению и энергии зала.",
        },
      },
      {
        id: "background",
        label: { en: "During another activity", ru: "Фоном к другому занятию" },
        description: {
          en: "The track supports another activity without demanding attention.",
          ru: "Трек сопровождает другое занятие и не требует к себе внимания.",
        },
      },
      {
        id: "focused-listening",
        label: { en: "As a complete story", ru: "Как цельная история" },
        description: {
          en: "The listener follows the whole arc from the first bar to the last.",
          ru: "Слушатель проходит всю арку от первого такта до последнего.",
        },
      },
    ],
  },
};

/** The option ids of a facet, in list order. */
export function facet_option_ids(
  facet: CreativeFacetId,
  questionnaire: CreativeQuestionnaireShape = CreativeQuestionnaire,
): string[] {
  return questionnaire[facet].options.map((option) => option.id);
}
