// The production knowledge catalog: one action per entry, in catalog order. Ids, areas, stages, intents and
// order are shared with the backend through catalog/production_knowledge_rows.json; the texts live here.
import type { LocalizedText } from "../i18n/feature";
import type { ProductionProjectIntent, ProductionStage, ProductionWorkflowArea } from "../types/records";

export interface ProductionKnowledgeEntry {
  id: string;
  workflowArea: ProductionWorkflowArea;
  stage: ProductionStage;
  sequence: number;
  appliesToIntents: ProductionProjectIntent[];
  title: LocalizedText;
  outcome: LocalizedText;
  guidance: LocalizedText[];
  completion: LocalizedText;
}

const MUSIC: ProductionProjectIntent[] = ["beat", "instrumental", "full-vocal-track", "rap-track"];
const VOCAL: ProductionProjectIntent[] = ["full-vocal-track", "rap-track", "recording-mix"];
const ALL: ProductionProjectIntent[] = ["beat", "instrumental", "full-vocal-track", "rap-track", "recording-mix"];

type Texts = [en: string, ru: string];
const t = ([en, ru]: Texts): LocalizedText => ({ en, ru });

function entry(
  id: string,
  workflowArea: ProductionWorkflowArea,
  stage: ProductionStage,
  sequence: number,
  intents: ProductionProjectIntent[],
  title: Texts,
  outcome: Texts,
  guidance: Texts[],
  completion: Texts,
): ProductionKnowledgeEntry {
  return {
    id,
    workflowArea,
    stage,
    sequence,
    appliesToIntents: [...intents],
    title: t(title),
    outcome: t(outcome),
    guidance: guidance.map(t),
    completion: t(completion),
  };
}

export const PRODUCTION_KNOWLEDGE_ENTRIES: readonly ProductionKnowledgeEntry[] = [
  entry(
    "prepare-creation-session",
    "beat-production",
    "idea",
    10,
    MUSIC,
    ["Prepare the working session", "Подготовить рабочую сессию"],
    [
      "The project has a clear structure, sensible level margin and one source of truth for files.",
      "У проекта понятная структура, разумный запас по уровню и одно место, где лежат все файлы.",
    ],
    [
      [
        "Set the project sample rate before recording or importing the main material.",
        "Задайте частоту дискретизации проекта до записи или импорта основного материала.",
      ],
      [
        "Separate drums, bass, harmony, leads and effects into clearly named tracks or groups.",
        "Разнесите барабаны, бас, гармонию, лиды и эффекты по понятно названным дорожкам или группам.",
      ],
      ["Save the first version before creative experiments.", "Сохраните первую версию до творческих экспериментов."],
    ],
    [
      "The session can be reopened a week later with its structure and current version immediately clear.",
      "Через неделю сессию можно открыть и сразу понять её структуру и текущую версию.",
    ],
  ),
  entry(
    "build-core-groove",
    "beat-production",
    "idea",
    20,
    MUSIC,
    ["Build the core groove", "Собрать основной грув"],
    [
      "The rhythmic backbone already communicates the track character without extra layers.",
      "Ритмический каркас уже передаёт характер трека без лишних слоёв.",
    ],
    [
      [
        "Start with a minimal drum set and one stable pattern.",
        "Начните с минимального набора барабанов и одного устойчивого паттерна.",
      ],
      [
        "Check how kick, snare and bass pulse together at a low listening level.",
        "Проверьте на тихой громкости, как бочка, снейр и бас пульсируют вместе.",
      ],
    ],
    [
      "An eight-bar loop keeps moving even without melodic decoration.",
      "Восьмитактовый луп держит движение даже без мелодических украшений.",
    ],
  ),
  entry(
    "shape-musical-foundation",
    "beat-production",
    "idea",
    30,
    MUSIC,
    ["Define the musical foundation", "Определить музыкальную основу"],
    ["The track has one primary harmonic or timbral idea.", "У трека есть одна главная гармоническая или тембровая идея."],
    [
      [
        "Choose the leading role: harmony, riff, sample or sound texture.",
        "Выберите, что ведёт: гармония, рифф, сэмпл или звуковая фактура.",
      ],
      [
        "Give supporting layers their own registers and entry moments.",
        "Дайте вспомогательным слоям свои регистры и моменты вступления.",
      ],
    ],
    [
      "The main idea can be hummed or described in one short sentence.",
      "Главную идею можно напеть или описать одной короткой фразой.",
    ],
  ),
  entry(
    "define-section-map",
    "arrangement",
    "arrangement",
    100,
    MUSIC,
    ["Map the track sections", "Разметить секции трека"],
    [
      "The intro, main sections, climax and ending have clear roles.",
      "У интро, основных секций, кульминации и концовки понятные роли.",
    ],
    [
      [
        "Place the large sections before adding micro-transitions or decoration.",
        "Расставьте крупные секции до того, как добавлять микропереходы и украшения.",
      ],
      [
        "For each section, note what the listener should notice first.",
        "Для каждой секции отметьте, что слушатель должен заметить первым.",
      ],
    ],
    [
      "The form is readable during one uninterrupted start-to-finish listen.",
      "Форма читается за одно прослушивание от начала до конца без остановок.",
    ],
  ),
  entry(
    "create-energy-contrast",
    "arrangement",
    "arrangement",
    110,
    MUSIC,
    ["Create energy contrast", "Создать контраст энергии"],
    [
      "Adjacent sections differ through density, register or rhythmic activity.",
      "Соседние секции различаются плотностью, регистром или ритмической активностью.",
    ],
    [
      [
        "Remove a layer before adding another when the section change is unclear.",
        "Если смена секции не читается, сначала уберите слой, а потом добавляйте новый.",
      ],
      ["Treat pauses and automation as arrangement tools.", "Используйте паузы и автоматизацию как инструменты аранжировки."],
    ],
    [
      "The climax feels stronger without merely raising the overall level.",
      "Кульминация звучит сильнее, а не просто громче.",
    ],
  ),
  entry(
    "commit-arrangement",
    "arrangement",
    "arrangement",
    120,
    MUSIC,
    ["Commit the arrangement", "Зафиксировать аранжировку"],
    [
      "The structure is ready for recording or mixing and no longer changes for every new sound.",
      "Структура готова к записи или сведению и больше не меняется ради каждого нового звука.",
    ],
    [
      ["Check the entrances and exits of every key element.", "Проверьте вступления и уходы каждого ключевого элемента."],
      [
        "Disable layers that do not change the rhythm, emotion or function of a section.",
        "Отключите слои, которые не меняют ритм, эмоцию или функцию секции.",
      ],
    ],
    [
      "One control listen reveals no required structural changes.",
      "Контрольное прослушивание не выявляет обязательных правок структуры.",
    ],
  ),
  entry(
    "prepare-recording-session",
    "vocal-recording",
    "recording",
    200,
    VOCAL,
    ["Prepare the recording session", "Подготовить сессию записи"],
    [
      "The performer hears a comfortable cue balance and the recording does not overload.",
      "Исполнитель слышит удобный баланс в наушниках, а запись не перегружается.",
    ],
    [
      [
        "Create separate tracks for the lead, doubles and backing parts.",
        "Создайте отдельные дорожки для ведущего вокала, даблов и бэков.",
      ],
      [
        "Check the input, monitoring latency and level margin before the first take.",
        "До первого дубля проверьте вход, задержку мониторинга и запас по уровню.",
      ],
    ],
    [
      "A test take records cleanly and plays back without unexpected latency.",
      "Тестовый дубль пишется чисто и воспроизводится без неожиданной задержки.",
    ],
  ),
  entry(
    "capture-lead-performance",
    "vocal-recording",
    "recording",
    210,
    VOCAL,
    ["Capture the lead performance", "Записать ведущую партию"],
    [
      "Several complete takes exist with a clear emotional intention.",
      "Есть несколько полных дублей с ясным эмоциональным посылом.",
    ],
    [
      [
        "Record complete phrases rather than isolated words only.",
        "Пишите целые фразы, а не только отдельные слова.",
      ],
      [
        "Mark strong takes during the session without breaking creative momentum.",
        "Отмечайте сильные дубли по ходу сессии, не сбивая творческий настрой.",
      ],
    ],
    ["Every section has at least one convincing complete take.", "Для каждой секции есть хотя бы один убедительный полный дубль."],
  ),
  entry(
    "capture-supporting-takes",
    "vocal-recording",
    "recording",
    220,
    VOCAL,
    ["Capture doubles and backing parts", "Записать даблы и бэки"],
    [
      "Supporting parts reinforce selected words and sections instead of duplicating everything.",
      "Дополнительные партии усиливают выбранные слова и секции, а не дублируют всё подряд.",
    ],
    [
      [
        "Define each part's purpose first: width, emphasis, response or harmony.",
        "Сначала определите задачу каждой партии: ширина, акцент, ответ или гармония.",
      ],
      [
        "Keep separate tracks and clear names for each part type.",
        "Держите каждый тип партии на отдельной дорожке с понятным названием.",
      ],
    ],
    [
      "Every additional part has an audible role and its own usable take.",
      "У каждой дополнительной партии есть слышимая роль и свой рабочий дубль.",
    ],
  ),
  entry(
    "select-and-clean-takes",
    "vocal-editing",
    "editing",
    300,
    VOCAL,
    ["Compile and clean the takes", "Собрать и почистить дубли"],
    [
      "The lead vocal is compiled from convincing phrases without clicks or accidental noise.",
      "Ведущий вокал собран из убедительных фраз без щелчков и случайных шумов.",
    ],
    [
      [
        "Choose performance and diction first, then repair technical edits.",
        "Сначала выбирайте по подаче и дикции, потом исправляйте технические склейки.",
      ],
      [
        "Use short smooth crossfades and preserve natural breaths.",
        "Делайте короткие плавные кроссфейды и сохраняйте естественные вдохи.",
      ],
    ],
    [
      "The vocal plays in solo without noticeable edit boundaries.",
      "В соло вокал звучит без заметных границ склеек.",
    ],
  ),
  entry(
    "align-vocal-timing",
    "vocal-editing",
    "editing",
    310,
    VOCAL,
    ["Refine the timing", "Выровнять тайминг"],
    [
      "Phrases sit confidently in the groove and doubles support the lead.",
      "Фразы уверенно сидят в груве, а даблы поддерживают ведущий вокал.",
    ],
    [
      [
        "Compare consonants and phrase endings with the groove without forcing everything to the grid.",
        "Сверяйте согласные и окончания фраз с грувом, не загоняя всё в сетку.",
      ],
      [
        "Correct audible disagreements first, then check that the performance still feels natural.",
        "Сначала исправьте слышимые расхождения, затем проверьте, что исполнение звучит естественно.",
      ],
    ],
    [
      "The vocal feels tight in the mix without becoming mechanical in solo.",
      "В миксе вокал звучит собранно, а в соло не становится механическим.",
    ],
  ),
  entry(
    "correct-vocal-pitch",
    "vocal-editing",
    "editing",
    320,
    VOCAL,
    ["Check the intonation", "Проверить интонацию"],
    [
      "No notes distract from the melody or the intended performance style.",
      "Ни одна нота не отвлекает от мелодии и задуманной манеры исполнения.",
    ],
    [
      [
        "Correct only audible problems and preserve transitions between notes.",
        "Исправляйте только слышимые проблемы и сохраняйте переходы между нотами.",
      ],
      [
        "After editing, compare the processed and original phrase at the same level.",
        "После правки сравните обработанную и исходную фразу на одинаковой громкости.",
      ],
    ],
    [
      "The intonation supports the harmony while the performance character remains intact.",
      "Интонация поддерживает гармонию, а характер исполнения сохранён.",
    ],
  ),
  entry(
    "establish-static-balance",
    "mixing",
    "mixing",
    400,
    ALL,
    ["Build the static balance", "Выстроить статичный баланс"],
    [
      "The main elements read clearly without automation or complex processing.",
      "Основные элементы ясно читаются без автоматизации и сложной обработки.",
    ],
    [
      [
        "Start with faders, panning and muting unnecessary tracks.",
        "Начните с фейдеров, панорамы и отключения лишних дорожек.",
      ],
      ["Check the balance quietly and in mono.", "Проверьте баланс на тихой громкости и в моно."],
    ],
    [
      "The full track can be heard without losing the primary musical role.",
      "Трек слушается целиком, и главная музыкальная роль не теряется.",
    ],
  ),
  entry(
    "control-low-end-and-space",
    "mixing",
    "mixing",
    410,
    ALL,
    ["Separate low end and space", "Развести низ и пространство"],
    [
      "Low-frequency elements do not mask one another and depth remains controlled.",
      "Низкочастотные элементы не маскируют друг друга, глубина под контролем.",
    ],
    [
      [
        "Choose the main sub-bass carrier and evaluate it together with the kick.",
        "Выберите главный источник саба и оценивайте его вместе с бочкой.",
      ],
      [
        "Separate foreground and background through level, spectrum and amount of ambience.",
        "Разводите передний и задний план уровнем, спектром и количеством пространства.",
      ],
    ],
    [
      "Kick, bass and the main midrange element remain distinguishable on a small system.",
      "Бочка, бас и главный элемент середины различимы даже на маленькой акустике.",
    ],
  ),
  entry(
    "build-mix-buses",
    "mixing",
    "mixing",
    420,
    ALL,
    ["Organize the mix groups", "Организовать группы микса"],
    [
      "Related tracks can be controlled as groups without losing local control.",
      "Связанными дорожками можно управлять группами, не теряя контроля над каждой.",
    ],
    [
      [
        "Create logical groups for drums, music, vocals and effects.",
        "Создайте логичные группы для барабанов, музыки, вокала и эффектов.",
      ],
      [
        "Keep group processing only where it solves a shared problem.",
        "Оставляйте обработку на группе, только если она решает общую проблему.",
      ],
    ],
    [
      "One group change affects related elements predictably.",
      "Одна правка на группе предсказуемо меняет связанные элементы.",
    ],
  ),
  entry(
    "shape-vocal-eq",
    "mixing",
    "mixing",
    430,
    VOCAL,
    ["Make room for the vocal", "Освободить место для вокала"],
    [
      "The vocal reads in context without excessive brightness or level.",
      "Вокал читается в миксе без лишней яркости и громкости.",
    ],
    [
      [
        "Find conflicting arrangement elements before changing the spectrum.",
        "Прежде чем менять спектр, найдите конфликтующие элементы аранжировки.",
      ],
      ["Compare changes at the same perceived level.", "Сравнивайте изменения на одинаковой воспринимаемой громкости."],
    ],
    [
      "Words remain intelligible in the dense section while the tone stays natural.",
      "В плотной секции слова разборчивы, а тембр остаётся естественным.",
    ],
  ),
  entry(
    "control-vocal-dynamics",
    "mixing",
    "mixing",
    440,
    VOCAL,
    ["Control vocal dynamics", "Взять под контроль динамику вокала"],
    [
      "Quiet words do not disappear and strong syllables do not jump out of the mix.",
      "Тихие слова не пропадают, а сильные слоги не выпрыгивают из микса.",
    ],
    [
      [
        "Handle large level changes with clip gain or automation first.",
        "Крупные перепады уровня сначала выравнивайте гейном клипа или автоматизацией.",
      ],
      [
        "Set dynamic processing around the vocal role rather than a fixed number.",
        "Настраивайте динамическую обработку под роль вокала, а не под заданную цифру.",
      ],
    ],
    [
      "The performance stays alive while phrases remain in the intended plane.",
      "Исполнение остаётся живым, а фразы держатся в нужном плане.",
    ],
  ),
  entry(
    "manage-vocal-sibilance",
    "mixing",
    "mixing",
    450,
    VOCAL,
    ["Check vocal sibilance", "Проверить сибилянты"],
    [
      "Sharp consonants no longer distract while diction does not become dull.",
      "Резкие согласные больше не отвлекают, а дикция не становится глухой.",
    ],
    [
      [
        "Find the specific problematic syllables in the track context first.",
        "Сначала найдите конкретные проблемные слоги в контексте трека.",
      ],
      [
        "Compare dynamic and manual reduction on the most obvious moments.",
        "На самых явных местах сравните динамическое и ручное ослабление.",
      ],
    ],
    [
      "Problem consonants are controlled without reducing the clarity of other words.",
      "Проблемные согласные под контролем, а остальные слова не потеряли разборчивость.",
    ],
  ),
  entry(
    "add-vocal-saturation",
    "mixing",
    "mixing",
    460,
    VOCAL,
    ["Evaluate vocal saturation", "Оценить сатурацию вокала"],
    [
      "Additional harmonics add density or character only where needed.",
      "Дополнительные гармоники добавляют плотность или характер только там, где это нужно.",
    ],
    [
      [
        "State the goal first: density, brightness or creative roughness.",
        "Сначала сформулируйте цель: плотность, яркость или творческая грязь.",
      ],
      [
        "Remove the processing if its only audible effect is extra loudness.",
        "Уберите обработку, если она слышна только как прибавка громкости.",
      ],
    ],
    [
      "The treatment survives a level-matched comparison and supports the intended delivery.",
      "Обработка выдерживает сравнение при выровненной громкости и поддерживает задуманную подачу.",
    ],
  ),
  entry(
    "place-vocal-in-space",
    "mixing",
    "mixing",
    470,
    VOCAL,
    ["Place the vocal in space", "Поместить вокал в пространство"],
    [
      "The vocal has the intended depth while the words remain intelligible.",
      "У вокала нужная глубина, а слова остаются разборчивыми.",
    ],
    [
      [
        "Separate short room perception from an audible creative tail.",
        "Разделяйте короткое ощущение комнаты и слышимый творческий хвост.",
      ],
      [
        "Use send automation to open pauses instead of applying a constant effect.",
        "Автоматизируйте посылы, чтобы раскрывать паузы, вместо постоянного эффекта.",
      ],
    ],
    [
      "The ambience reads as part of the scene rather than a layer on top of the vocal.",
      "Пространство звучит как часть сцены, а не как слой поверх вокала.",
    ],
  ),
  entry(
    "automate-vocal-focus",
    "mixing",
    "mixing",
    480,
    VOCAL,
    ["Automate the focus", "Автоматизировать фокус"],
    [
      "Key words, responses and transitions retain attention throughout the track.",
      "Ключевые слова, ответы и переходы держат внимание на протяжении всего трека.",
    ],
    [
      [
        "Automate phrases after the static balance and core processing are stable.",
        "Автоматизируйте фразы, когда статичный баланс и основная обработка уже устоялись.",
      ],
      ["Check section transitions and the ends of long phrases.", "Проверьте переходы между секциями и окончания длинных фраз."],
    ],
    [
      "The vocal keeps its role without constant manual changes to the overall level.",
      "Вокал держит свою роль без постоянной ручной правки общего уровня.",
    ],
  ),
  entry(
    "prepare-premaster",
    "mastering",
    "mastering",
    500,
    ALL,
    ["Prepare the pre-master", "Подготовить премастер"],
    [
      "The correct mix is selected for final processing without accidental overloads or technical errors.",
      "Для финальной обработки выбран правильный микс без случайных перегрузок и технических ошибок.",
    ],
    [
      [
        "Lock the mix version and check its start, end, pauses and absence of clipping.",
        "Зафиксируйте версию микса и проверьте начало, конец, паузы и отсутствие клиппинга.",
      ],
      [
        "Do not change the sample rate without a clear reason and a separate check.",
        "Не меняйте частоту дискретизации без явной причины и отдельной проверки.",
      ],
    ],
    [
      "The pre-master is labeled, plays completely and matches the current mix.",
      "Премастер подписан, проигрывается целиком и совпадает с текущим миксом.",
    ],
  ),
  entry(
    "control-final-dynamics",
    "mastering",
    "mastering",
    510,
    ALL,
    ["Set the final dynamics", "Настроить финальную динамику"],
    [
      "The track keeps its intended movement without audible distortion for the sake of a number.",
      "Трек сохраняет задуманное движение без слышимых искажений ради цифры.",
    ],
    [
      ["Compare against bypass at the same perceived level.", "Сравнивайте с байпасом на одинаковой воспринимаемой громкости."],
      [
        "Stop when transients, low end or vocals lose their character.",
        "Остановитесь, когда транзиенты, низ или вокал начинают терять характер.",
      ],
    ],
    [
      "The final processing improves control without obvious artifacts.",
      "Финальная обработка улучшает контроль без явных артефактов.",
    ],
  ),
  entry(
    "verify-translation",
    "mastering",
    "mastering",
    520,
    ALL,
    ["Verify translation", "Проверить звучание на разных системах"],
    [
      "The balance and main roles remain intact across several playback types.",
      "Баланс и главные роли сохраняются на разных системах воспроизведения.",
    ],
    [
      [
        "Check low volume, mono, headphones and an available small system.",
        "Проверьте на тихой громкости, в моно, в наушниках и на доступной маленькой акустике.",
      ],
      [
        "Note recurring problems rather than every device difference.",
        "Записывайте повторяющиеся проблемы, а не каждое отличие между устройствами.",
      ],
    ],
    [
      "No single recurring issue undermines the track across most checks.",
      "Ни одна повторяющаяся проблема не портит трек на большинстве проверок.",
    ],
  ),
  entry(
    "set-export-format",
    "export",
    "export",
    600,
    ALL,
    ["Define the export format", "Определить формат экспорта"],
    [
      "The master and additional file formats match the real delivery instead of habit.",
      "Форматы мастера и дополнительных файлов соответствуют реальной сдаче, а не привычке.",
    ],
    [
      [
        "Confirm sample rate, bit depth, stereo/mono and whether stems are needed before rendering.",
        "До рендера уточните частоту дискретизации, разрядность, стерео или моно и нужны ли стемы.",
      ],
      [
        "Use MP3 as an additional copy when a full-quality WAV master is required.",
        "Если нужен WAV-мастер в полном качестве, MP3 делайте только как дополнительную копию.",
      ],
    ],
    [
      "One specific required file is known for every recipient.",
      "Для каждого получателя известен один конкретный нужный файл.",
    ],
  ),
  entry(
    "render-deliverables",
    "export",
    "export",
    610,
    ALL,
    ["Render the master and deliverables", "Отрендерить мастер и файлы для сдачи"],
    [
      "All required files are rendered from one approved project version.",
      "Все нужные файлы отрендерены из одной утверждённой версии проекта.",
    ],
    [
      [
        "Check the render range, effect tails and normalization state.",
        "Проверьте диапазон рендера, хвосты эффектов и состояние нормализации.",
      ],
      [
        "Use consistent names containing the title, version and file role.",
        "Называйте файлы единообразно: название, версия и назначение файла.",
      ],
    ],
    [
      "The number and names of files match the agreed delivery list.",
      "Количество и названия файлов совпадают с согласованным списком сдачи.",
    ],
  ),
  entry(
    "verify-exported-files",
    "export",
    "export",
    620,
    ALL,
    ["Verify the exported files", "Проверить готовые файлы"],
    ["Render errors are caught before delivery or release.", "Ошибки рендера пойманы до сдачи или релиза."],
    [
      [
        "Open every file outside the project and check its start, end and duration.",
        "Откройте каждый файл вне проекта и проверьте начало, конец и длительность.",
      ],
      [
        "Verify the technical properties and back up the final set.",
        "Сверьте технические параметры и сделайте резервную копию финального набора.",
      ],
    ],
    [
      "Every file plays completely, is labeled and matches the expected format.",
      "Каждый файл проигрывается целиком, подписан и соответствует ожидаемому формату.",
    ],
  ),
];
