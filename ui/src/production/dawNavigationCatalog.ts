// Where each plan action is done in the four named DAWs, and how WAV files are brought into each of them.
// A guide depends only on its DAW and the workflow area of the action, so the 108 guides are built from
// 28 texts. Menu paths are the same in both languages.
import type { LocalizedText } from "../i18n/feature";
import type { ProductionDawId, ProductionWorkflowArea } from "../types/records";
import { ProductionKnowledgeCatalog } from "./knowledgeCatalog";
import { NAMED_DAW_IDS } from "./productionOptions";
import { is_review_fresh } from "./reviewFreshness";

export const DAW_GUIDES_REVIEWED_ON = "2026-07-30";

export interface DawNavigationGuide {
  id: string;
  dawId: ProductionDawId;
  productionKnowledgeId: string;
  title: LocalizedText;
  steps: LocalizedText[];
  officialSourceUrl: string;
  reviewedOn: string;
}

export interface DawImportGuide {
  dawId: ProductionDawId;
  title: LocalizedText;
  steps: LocalizedText[];
  officialSourceUrl: string;
  reviewedOn: string;
}

interface AreaGuideText {
  title: string;
  steps: [en: string, ru: string][];
  url: string;
}

const FL = "https://www.image-line.com/fl-studio-learning/fl-studio-online-manual/html/";
const LOGIC = "https://support.apple.com/guide/logicpro/";
const LIVE = "https://www.ableton.com/en/live-manual/12/";
const FENDER = "https://fenderstudiopromanual.fender.com/en/Content/";

const AREA_GUIDES: Record<string, Record<ProductionWorkflowArea, AreaGuideText>> = {
  "fl-studio": {
    "beat-production": {
      title: "Channel Rack → Piano roll → Playlist",
      steps: [
        [
          "Build the instruments and drums in the Channel Rack, then refine notes and rhythm in the Piano roll.",
          "Соберите инструменты и барабаны в Channel Rack, затем доведите ноты и ритм в Piano roll.",
        ],
        [
          "Place the resulting Pattern Clips in the Playlist and assign used channels to separate Mixer Tracks.",
          "Разместите получившиеся Pattern Clips в Playlist и назначьте задействованные каналы на отдельные Mixer Tracks.",
        ],
      ],
      url: `${FL}channelrack.htm`,
    },
    arrangement: {
      title: "Playlist (F5)",
      steps: [
        [
          "Open the Playlist and place Pattern, Audio and Automation Clips across the main song sections.",
          "Откройте Playlist и расставьте Pattern, Audio и Automation Clips по основным частям трека.",
        ],
        [
          "Check transitions in Song mode and keep every used track clearly named.",
          "Проверьте переходы в режиме Song и дайте каждой задействованной дорожке понятное имя.",
        ],
      ],
      url: `${FL}playlist.htm`,
    },
    "vocal-recording": {
      title: "Playlist Audio Track → Mixer Input",
      steps: [
        [
          "Link a Playlist Track to a dedicated Mixer Track in Audio Track mode and choose the interface input.",
          "Свяжите дорожку Playlist с отдельным Mixer Track в режиме Audio Track и выберите вход аудиоинтерфейса.",
        ],
        [
          "Arm the track, check monitoring and record a short test before the main take.",
          "Поставьте дорожку на запись, проверьте мониторинг и запишите короткий тест перед основным дублем.",
        ],
      ],
      url: `${FL}recording_audio.htm`,
    },
    "vocal-editing": {
      title: "Playlist → Audio Clip editor",
      steps: [
        [
          "First select and assemble the required Audio Clips in the Playlist without changing the source recordings.",
          "Сначала выберите и соберите нужные Audio Clips в Playlist, не меняя исходные записи.",
        ],
        [
          "Open the selected copy in an available audio editor only for precise timing or pitch work.",
          "Открывайте выбранную копию в доступном аудиоредакторе только для точной работы с таймингом или высотой.",
        ],
      ],
      url: `${FL}plugins/Edison.htm`,
    },
    mixing: {
      title: "Mixer (F9) → Insert Track",
      steps: [
        [
          "Assign each audible source to its own Insert Track and set levels and pan first.",
          "Назначьте каждый слышимый источник на собственный Insert Track и сначала выставьте уровни и панораму.",
        ],
        [
          "Use the selected Mixer Track's FX slots, sends and routing, comparing processing through bypass regularly.",
          "Используйте FX-слоты, посылы и маршрутизацию выбранного Mixer Track и регулярно сравнивайте обработку через bypass.",
        ],
      ],
      url: `${FL}mixer.htm`,
    },
    mastering: {
      title: "Mixer (F9) → Master",
      steps: [
        [
          "Open the Master Mixer Track only after the mix is ready and keep level headroom before processing.",
          "Переходите к Master Mixer Track только после готового микса и оставьте запас по уровню до обработки.",
        ],
        [
          "Compare the result at matched perceived loudness and check the Master meter before export.",
          "Сравнивайте результат при выровненной воспринимаемой громкости и проверьте индикатор Master перед экспортом.",
        ],
      ],
      url: `${FL}mixer.htm`,
    },
    export: {
      title: "File → Export",
      steps: [
        [
          "Select the full song range including effect tails and open File → Export.",
          "Выделите весь трек вместе с хвостами эффектов и откройте File → Export.",
        ],
        [
          "Check format, sample rate, bit depth and render mode before choosing the destination folder.",
          "Проверьте формат, частоту дискретизации, разрядность и режим рендера, прежде чем выбрать папку назначения.",
        ],
      ],
      url: `${FL}fformats_save_export.htm`,
    },
  },
  "logic-pro": {
    "beat-production": {
      title: "Tracks area → Software Instrument Track",
      steps: [
        [
          "Create separate Software Instrument or Audio Tracks for rhythm, bass and the musical foundation.",
          "Создайте отдельные Software Instrument или Audio Tracks для ритма, баса и музыкальной основы.",
        ],
        [
          "Edit MIDI Regions in the editor, then verify the routing of their Channel Strips.",
          "Отредактируйте MIDI Regions в редакторе, затем проверьте маршрутизацию их Channel Strips.",
        ],
      ],
      url: `${LOGIC}step-sequencer-overview-lgcp39acefc9/mac`,
    },
    arrangement: {
      title: "Tracks area → Regions",
      steps: [
        [
          "Place Audio and MIDI Regions in the Tracks area and build the large song sections first.",
          "Разместите Audio и MIDI Regions в Tracks area и сначала выстройте крупные части трека.",
        ],
        [
          "Use move, loop, split and join on Regions without destroying the source recordings.",
          "Перемещайте, зацикливайте, разрезайте и склеивайте Regions, не разрушая исходные записи.",
        ],
      ],
      url: `${LOGIC}arranging-overview-lgcpf7c0a8b1/mac`,
    },
    "vocal-recording": {
      title: "Audio Track → Input → Record Enable",
      steps: [
        [
          "Create a dedicated Audio Track, choose the physical Input and enable recording.",
          "Создайте отдельный Audio Track, выберите физический Input и включите запись.",
        ],
        [
          "Check input level and software monitoring with a short test before recording takes.",
          "Проверьте входной уровень и программный мониторинг коротким тестом, прежде чем писать дубли.",
        ],
      ],
      url: `${LOGIC}record-multiple-audio-takes-lgcpb19806af/mac`,
    },
    "vocal-editing": {
      title: "Take Folder → Audio Track Editor",
      steps: [
        [
          "Build the lead comp in the Take Folder and keep alternate passages before cleanup.",
          "Соберите основной комп в Take Folder и сохраните запасные фрагменты до чистки.",
        ],
        [
          "Open the Audio Track Editor; use Flex only where timing or pitch correction is actually needed.",
          "Откройте Audio Track Editor; включайте Flex только там, где действительно нужна коррекция тайминга или высоты.",
        ],
      ],
      url: `${LOGIC}comping-overview-lgcp317d758e/mac`,
    },
    mixing: {
      title: "Mixer (X) → Channel Strip",
      steps: [
        [
          "Open the Mixer with X and set Channel Strip Volume, Pan and basic routing first.",
          "Откройте Mixer клавишей X и сначала настройте Volume, Pan и базовую маршрутизацию Channel Strip.",
        ],
        [
          "Add processing in Audio FX slots and organize shared effects with Sends and Aux Channel Strips.",
          "Добавляйте обработку в слоты Audio FX, а общие эффекты организуйте через Sends и Aux Channel Strips.",
        ],
      ],
      url: `${LOGIC}mixer-interface-lgcpe9cc43f6/mac`,
    },
    mastering: {
      title: "Mixer → Stereo Output",
      steps: [
        [
          "Check final processing on Stereo Output after the individual track balance is complete.",
          "Проверяйте финальную обработку на Stereo Output, когда баланс отдельных дорожек уже готов.",
        ],
        [
          "Compare bypass at matched loudness and recheck the meter after every mix adjustment.",
          "Сравнивайте bypass при выровненной громкости и заново проверяйте индикатор после каждой правки микса.",
        ],
      ],
      url: `${LOGIC}mastering-assistant-overview-lgcp7f94da0b/mac`,
    },
    export: {
      title: "File → Bounce → Project or Section",
      steps: [
        [
          "Check the project range and open File → Bounce → Project or Section.",
          "Проверьте диапазон проекта и откройте File → Bounce → Project or Section.",
        ],
        [
          "Choose the destination format, bit depth and Normalize policy, and preserve effect tails.",
          "Выберите формат, разрядность и режим Normalize и сохраните хвосты эффектов.",
        ],
      ],
      url: `${LOGIC}bounce-a-project-to-an-audio-file-lgcp785a41c3/mac`,
    },
  },
  "ableton-live": {
    "beat-production": {
      title: "Session/Arrangement View → MIDI Track",
      steps: [
        [
          "Create separate MIDI or Audio Tracks for rhythm, bass and the musical foundation.",
          "Создайте отдельные MIDI или Audio Tracks для ритма, баса и музыкальной основы.",
        ],
        [
          "Build short Clips in Session View or place the material directly in Arrangement View.",
          "Соберите короткие Clips в Session View или сразу разместите материал в Arrangement View.",
        ],
      ],
      url: `${LIVE}session-view/`,
    },
    arrangement: {
      title: "Arrangement View",
      steps: [
        [
          "Place Clips on the Arrangement View timeline and define the large sections first.",
          "Разместите Clips на таймлайне Arrangement View и сначала определите крупные части.",
        ],
        [
          "Use duplication, trimming, fades and automation only after the overall form is readable.",
          "Дублирование, подрезку, фейды и автоматизацию подключайте только тогда, когда общая форма читается.",
        ],
      ],
      url: `${LIVE}arrangement-view/`,
    },
    "vocal-recording": {
      title: "Arrangement View → Track Arm",
      steps: [
        [
          "Choose the input in the Audio Track's In/Out section, enable Arm and set monitoring.",
          "Выберите вход в секции In/Out дорожки Audio Track, включите Arm и настройте мониторинг.",
        ],
        [
          "Record takes in Arrangement View with a clear range and a short count-in.",
          "Записывайте дубли в Arrangement View с понятным диапазоном и коротким отсчётом.",
        ],
      ],
      url: `${LIVE}recording-new-clips/`,
    },
    "vocal-editing": {
      title: "Take Lanes → Clip View",
      steps: [
        [
          "Build the lead comp from Take Lanes while retaining the source passes for revision.",
          "Соберите основной комп из Take Lanes, сохранив исходные проходы для правок.",
        ],
        [
          "Edit starts, ends and timing in Clip View; enable Warp only after checking the source tempo.",
          "Правьте начала, концы и тайминг в Clip View; включайте Warp только после проверки исходного темпа.",
        ],
      ],
      url: `${LIVE}comping/`,
    },
    mixing: {
      title: "Mixer → Device Chain",
      steps: [
        [
          "Open the Mixer in Session or Arrangement View and set levels and pan first.",
          "Откройте Mixer в Session или Arrangement View и сначала выставьте уровни и панораму.",
        ],
        [
          "Place processing in the track Device Chain and shared spaces on Return Tracks.",
          "Ставьте обработку в Device Chain дорожки, а общие пространства — на Return Tracks.",
        ],
      ],
      url: `${LIVE}mixing/`,
    },
    mastering: {
      title: "Main Track → Device Chain",
      steps: [
        [
          "Move to the Main Track only after the balance is ready and keep headroom before final processing.",
          "Переходите к Main Track только после готового баланса и оставьте запас до финальной обработки.",
        ],
        [
          "Compare the Device Chain through bypass at matched loudness and watch the Main meter.",
          "Сравнивайте Device Chain через bypass при выровненной громкости и следите за индикатором Main.",
        ],
      ],
      url: `${LIVE}mixing/`,
    },
    export: {
      title: "File → Export Audio/Video",
      steps: [
        [
          "Select the required Arrangement range and open File → Export Audio/Video.",
          "Выделите нужный диапазон Arrangement и откройте File → Export Audio/Video.",
        ],
        [
          "Check Rendered Track, sample rate, bit depth and inclusion of Return/Main effects.",
          "Проверьте Rendered Track, частоту дискретизации, разрядность и учёт эффектов Return/Main.",
        ],
      ],
      url: `${LIVE}managing-files-and-sets/`,
    },
  },
  "fender-studio-pro": {
    "beat-production": {
      title: "Session Page → Track → Editor",
      steps: [
        [
          "Create separate Instrument or Audio Tracks for rhythm, bass and the musical foundation.",
          "Создайте отдельные Instrument или Audio Tracks для ритма, баса и музыкальной основы.",
        ],
        [
          "Edit events in the Editor and verify the corresponding Channel routing in the Console.",
          "Редактируйте события в Editor и проверьте маршрутизацию соответствующего Channel в Console.",
        ],
      ],
      url: `${FENDER}Recording_Topics/Instrument_Tracks.htm`,
    },
    arrangement: {
      title: "Session Page → Arrange View",
      steps: [
        [
          "Build the large song sections from events in Arrange View first.",
          "Сначала выстройте крупные части трека из событий в Arrange View.",
        ],
        [
          "After checking the form, refine transitions, automation and event boundaries.",
          "Проверив форму, доведите переходы, автоматизацию и границы событий.",
        ],
      ],
      url: `${FENDER}Arranging_Topics/Adding_Time_to_the_Arrangement.htm`,
    },
    "vocal-recording": {
      title: "Audio Track → Input → Record Enable",
      steps: [
        [
          "Create an Audio Track, assign the software Input and enable recording.",
          "Создайте Audio Track, назначьте программный Input и включите запись.",
        ],
        [
          "Check Device Buffer, monitoring and input level with a short test recording.",
          "Проверьте Device Buffer, мониторинг и входной уровень короткой тестовой записью.",
        ],
      ],
      url: `${FENDER}Recording_Topics/Audio_Tracks.htm`,
    },
    "vocal-editing": {
      title: "Editor → Event / Layers",
      steps: [
        [
          "Assemble the required passages from Layers into the main Event and retain the source takes.",
          "Соберите нужные фрагменты из Layers в основное Event и сохраните исходные дубли.",
        ],
        [
          "Use the Editor for precise boundaries and timing; apply pitch work only to a selected copy.",
          "В Editor уточняйте границы и тайминг; работу с высотой применяйте только к выбранной копии.",
        ],
      ],
      url: `${FENDER}Editing_Topics/Comping.htm`,
    },
    mixing: {
      title: "Console → Channel",
      steps: [
        [
          "Open the Console and set Channel fader, pan and basic routing first.",
          "Откройте Console и сначала настройте фейдер, панораму и базовую маршрутизацию Channel.",
        ],
        [
          "Add inserts on the Channel and organize shared effects through sends and FX Channels.",
          "Добавляйте инсерты на Channel, а общие эффекты организуйте через посылы и FX Channels.",
        ],
      ],
      url: `${FENDER}Mixing_Topics/The_Console.htm`,
    },
    mastering: {
      title: "Mastering Page",
      steps: [
        [
          "Add the finished mixdown to a Mastering Project only after the Session mix is complete.",
          "Добавляйте готовый микс в Mastering Project только после того, как микс Session завершён.",
        ],
        [
          "Compare processing at matched loudness and update the file again after mix changes.",
          "Сравнивайте обработку при выровненной громкости и обновляйте файл после каждой правки микса.",
        ],
      ],
      url: `${FENDER}Mastering_Topics/Chapter-Mastering.htm`,
    },
    export: {
      title: "Session → Export Mixdown",
      steps: [
        [
          "Set the full Session range and open Session → Export Mixdown.",
          "Задайте полный диапазон Session и откройте Session → Export Mixdown.",
        ],
        [
          "Check format, sample rate, bit depth and Main Output processing before export.",
          "Перед экспортом проверьте формат, частоту дискретизации, разрядность и обработку на Main Output.",
        ],
      ],
      url: `${FENDER}Mastering_Topics/Chapter-Mastering.htm`,
    },
  },
};

const IMPORT_GUIDES: Record<string, AreaGuideText> = {
  "fl-studio": {
    title: "Browser / Finder → Playlist",
    steps: [
      [
        "Drag the WAV files to separate Playlist tracks and place every file at the start of bar 1.",
        "Перетащите WAV-файлы на отдельные дорожки Playlist и поставьте каждый файл в начало первого такта.",
      ],
      [
        "Disable unintended tempo stretching and compare the summed files with the rough mix first.",
        "Отключите непреднамеренное растягивание по темпу и сначала сравните сумму файлов с черновым миксом.",
      ],
    ],
    url: `${FL}playlist.htm`,
  },
  "logic-pro": {
    title: "File → Import → Audio File",
    steps: [
      [
        "Create separate Audio Tracks, place the playhead at the start and import the WAV files.",
        "Создайте отдельные Audio Tracks, поставьте курсор воспроизведения в начало и импортируйте WAV-файлы.",
      ],
      [
        "Check the project sample rate and do not enable Flex for already aligned song-length stems.",
        "Проверьте частоту дискретизации проекта и не включайте Flex для уже выровненных стемов во всю длину трека.",
      ],
    ],
    url: `${LOGIC}import-media-files-lgcp71b8397b/mac`,
  },
  "ableton-live": {
    title: "Browser / Finder → Arrangement View",
    steps: [
      [
        "Drag the WAV files to separate Audio Tracks in Arrangement View and align their starts.",
        "Перетащите WAV-файлы на отдельные Audio Tracks в Arrangement View и выровняйте их начала.",
      ],
      [
        "Check Warp on every file; it is usually unnecessary for already aligned song-length stems.",
        "Проверьте Warp на каждом файле: для уже выровненных стемов во всю длину трека он обычно не нужен.",
      ],
    ],
    url: `${LIVE}audio-clips-tempo-and-warping/`,
  },
  "fender-studio-pro": {
    title: "Import File → Arrange View",
    steps: [
      [
        "Import the WAV files to separate Tracks and place every Event at the start of the Session.",
        "Импортируйте WAV-файлы на отдельные Tracks и поставьте каждое Event в начало Session.",
      ],
      [
        "Check File Tempo and disable unintended stretching before comparing with the rough mix.",
        "Проверьте File Tempo и отключите непреднамеренное растягивание, прежде чем сравнивать с черновым миксом.",
      ],
    ],
    url: `${FENDER}Recording_Topics/Audio_Tracks.htm`,
  },
};

const same_in_both = (text: string): LocalizedText => ({ en: text, ru: text });
const steps_of = (guide: AreaGuideText): LocalizedText[] => guide.steps.map(([en, ru]) => ({ en, ru }));

function build_navigation_guides(): DawNavigationGuide[] {
  const guides: DawNavigationGuide[] = [];
  for (const dawId of NAMED_DAW_IDS) {
    for (const entry of ProductionKnowledgeCatalog.entries) {
      const text = AREA_GUIDES[dawId][entry.workflowArea];
      guides.push({
        id: `${dawId}-${entry.id}`,
        dawId,
        productionKnowledgeId: entry.id,
        title: same_in_both(text.title),
        steps: steps_of(text),
        officialSourceUrl: text.url,
        reviewedOn: DAW_GUIDES_REVIEWED_ON,
      });
    }
  }
  return guides;
}

/** The 108 guides: the four named DAWs in order, each with every knowledge entry in catalog order. */
export const DawNavigationCatalog: readonly DawNavigationGuide[] = Object.freeze(build_navigation_guides());

export const DawImportGuides: readonly DawImportGuide[] = Object.freeze(
  NAMED_DAW_IDS.map((dawId) => {
    const text = IMPORT_GUIDES[dawId];
    return {
      dawId,
      title: same_in_both(text.title),
      steps: steps_of(text),
      officialSourceUrl: text.url,
      reviewedOn: DAW_GUIDES_REVIEWED_ON,
    };
  }),
);

/** Guides by the lookup key: the DAW id, a colon and the knowledge id. */
const GUIDES_BY_KEY = new Map(DawNavigationCatalog.map((guide) => [`${guide.dawId}:${guide.productionKnowledgeId}`, guide]));

/** The guide for an action in a named DAW while its review is fresh; null for `other`, unknown keys and stale guides. */
export function find_daw_navigation_guide(
  dawId: ProductionDawId | string,
  knowledgeId: string,
  now: Date = new Date(),
): DawNavigationGuide | null {
  if (!(NAMED_DAW_IDS as readonly string[]).includes(dawId)) return null;
  const guide = GUIDES_BY_KEY.get(`${dawId}:${knowledgeId}`);
  return guide && is_review_fresh(guide, now) ? guide : null;
}

export function find_daw_import_guide(dawId: ProductionDawId | string, now: Date = new Date()): DawImportGuide | null {
  const guide = DawImportGuides.find((candidate) => candidate.dawId === dawId);
  return guide && is_review_fresh(guide, now) ? guide : null;
}
