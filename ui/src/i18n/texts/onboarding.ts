import { defineFamily } from "../family";

export const onboardingTexts = defineFamily({
  en: {
    "onboarding.close": "Close introduction",
    "onboarding.eyebrow": "A quick start with Sonvira",
    "onboarding.welcomeTitle": "Start with a track, not with settings",
    "onboarding.welcomeBody":
      "Check a real track step by step or take a visual tour through the complete workflow.",
    "onboarding.checkFirstTrack": "Check my first track",
    "onboarding.quickOverview": "Tour the whole app",
    "onboarding.skip": "Skip for now",
    "onboarding.progress": "Step {current} of {total}",
    "onboarding.routeAria": "Sonvira workflow",
    "onboarding.back": "Back",
    "onboarding.next": "Next",
    "onboarding.done": "Finish",
    "onboarding.skipSection": "Skip section",
    "onboarding.chooseFileHint": "Choose or drop a file to continue.",
    "onboarding.runAnalysisHint": "Run the check to continue.",
    "onboarding.earRoundHint": "Complete the quiet listening round to continue.",
    "onboarding.overview.startTitle": "Start with a task",
    "onboarding.overview.startBody":
      "Five main workflows are available immediately: direction, track planning, track check, reference comparison and ear training.",
    "onboarding.overview.checkTitle": "Check a track",
    "onboarding.overview.checkBody":
      "Start here when you need to understand whether a track is ready and what to fix first.",
    "onboarding.overview.checkActionTitle": "Open the file you want to check",
    "onboarding.overview.checkActionBody":
      "Choose or drop a WAV, AIFF, FLAC or MP3. Sonvira reads it locally and never copies the audio into the app.",
    "onboarding.overview.compareTitle": "Compare by ear",
    "onboarding.overview.compareBody":
      "Use Compare when you have your track and a reference, or two master versions.",
    "onboarding.overview.compareActionTitle": "Put two files side by side",
    "onboarding.overview.compareActionBody":
      "Load A and B, then Sonvira can match perceived loudness so the louder file does not seem better by default.",
    "onboarding.overview.projectsTitle": "Keep release versions together",
    "onboarding.overview.projectsBody":
      "A project is the workspace for one track or release, not a copy of your audio folder.",
    "onboarding.overview.projectsActionTitle": "Create one project per release",
    "onboarding.overview.projectsActionBody":
      "Give it a name, then collect versions, notes, references, creative direction, the track plan and the release checklist there.",
    "onboarding.overview.projectsCoachTitle": "Direction answers what; Production answers how",
    "onboarding.overview.projectsCoachBody":
      "Use Direction for genre and creative character. Use Production to record your goal, current stage and which DAW owns every part of the work.",
    "onboarding.overview.trainingTitle": "Train repeatable listening skills",
    "onboarding.overview.trainingBody":
      "Ear Lab is a separate practice space for short EQ, level and pan sessions.",
    "onboarding.overview.trainingActionTitle": "Complete one quiet listening round",
    "onboarding.overview.trainingActionBody":
      "Lower the system volume, compare A and B, choose an answer and read the explanation before continuing.",
    "onboarding.overview.toolsTitle": "Use focused utilities",
    "onboarding.overview.toolsBody":
      "Open Tools for a small task instead of the full track-check workflow.",
    "onboarding.overview.toolsActionTitle": "Choose the utility you need",
    "onboarding.overview.toolsActionBody":
      "Tap BPM, calculate delay and reverb, find note frequencies, build export names or verify a stem set.",
    "onboarding.overview.settingsTitle": "Adjust the workspace",
    "onboarding.overview.settingsBody":
      "Settings control how Sonvira looks and behaves; analysis values do not change here.",
    "onboarding.overview.settingsActionTitle": "The complete tour is always here",
    "onboarding.overview.settingsActionBody":
      "Language, density and reduced motion are set in the cards above. Use this button whenever you want to repeat the complete introduction.",
    "onboarding.firstTrack.startTitle": "Open your first track from Start",
    "onboarding.firstTrack.startBody":
      "Track Check is always one click away. It works without creating a project first.",
    "onboarding.firstTrack.fileTitle": "Choose your track",
    "onboarding.firstTrack.fileBody":
      "Open a WAV, AIFF, FLAC or MP3 file. The audio stays on this computer.",
    "onboarding.firstTrack.purposeTitle": "Tell Sonvira what the track is for",
    "onboarding.firstTrack.purposeBody":
      "Choose the target platform. The check will use its loudness and peak recommendations.",
    "onboarding.firstTrack.analyzeTitle": "Run the check",
    "onboarding.firstTrack.analyzeBody":
      "Sonvira will analyze loudness, peaks, dynamics, stereo and musical properties locally.",
    "onboarding.firstTrack.resultTitle": "Read the conclusion first",
    "onboarding.firstTrack.resultBody":
      "Start with the score, plain-language conclusion and the single action marked as the first priority.",
    "onboarding.firstTrack.nextTitle": "Choose one next step",
    "onboarding.firstTrack.nextBody":
      "Compare with a reference, check again after edits, or add this version to a project. You do not need to do everything at once.",
  },
  ru: {
    "onboarding.close": "Закрыть знакомство",
    "onboarding.eyebrow": "Быстрый старт с Sonvira",
    "onboarding.welcomeTitle": "Начните с трека, а не с настроек",
    "onboarding.welcomeBody":
      "Проверьте настоящий трек шаг за шагом или пройдите наглядный обзор всего рабочего процесса.",
    "onboarding.checkFirstTrack": "Проверить мой первый трек",
    "onboarding.quickOverview": "Обзор всего приложения",
    "onboarding.skip": "Пока пропустить",
    "onboarding.progress": "Шаг {current} из {total}",
    "onboarding.routeAria": "Рабочий процесс Sonvira",
    "onboarding.back": "Назад",
    "onboarding.next": "Далее",
    "onboarding.done": "Готово",
    "onboarding.skipSection": "Пропустить раздел",
    "onboarding.chooseFileHint": "Выберите или перетащите файл, чтобы продолжить.",
    "onboarding.runAnalysisHint": "Запустите проверку, чтобы продолжить.",
    "onboarding.earRoundHint": "Пройдите тихий раунд прослушивания, чтобы продолжить.",
    "onboarding.overview.startTitle": "Начните с задачи",
    "onboarding.overview.startBody":
      "Сразу доступны пять основных сценариев: направление, план трека, проверка трека, сравнение с референсом и тренировка слуха.",
    "onboarding.overview.checkTitle": "Проверьте трек",
    "onboarding.overview.checkBody":
      "Начните здесь, если нужно понять, готов ли трек и что исправить в первую очередь.",
    "onboarding.overview.checkActionTitle": "Откройте файл для проверки",
    "onboarding.overview.checkActionBody":
      "Выберите или перетащите WAV, AIFF, FLAC или MP3. Sonvira читает файл локально и никогда не копирует аудио в приложение.",
    "onboarding.overview.compareTitle": "Сравнивайте на слух",
    "onboarding.overview.compareBody":
      "Сравнение пригодится, когда у вас есть свой трек и референс или две версии мастера.",
    "onboarding.overview.compareActionTitle": "Поставьте два файла рядом",
    "onboarding.overview.compareActionBody":
      "Загрузите A и B, и Sonvira выровняет воспринимаемую громкость, чтобы более громкий файл не казался лучше сам по себе.",
    "onboarding.overview.projectsTitle": "Держите версии релиза вместе",
    "onboarding.overview.projectsBody":
      "Проект — это рабочее пространство одного трека или релиза, а не копия вашей папки с аудио.",
    "onboarding.overview.projectsActionTitle": "Один проект на один релиз",
    "onboarding.overview.projectsActionBody":
      "Дайте проекту название и собирайте в нем версии, заметки, референсы, творческое направление, план трека и чек-лист релиза.",
    "onboarding.overview.projectsCoachTitle": "Направление отвечает «что», план — «как»",
    "onboarding.overview.projectsCoachBody":
      "В «Направлении» выбирают жанр и характер. «План трека» показывает ближайшие действия в вашей DAW.",
    "onboarding.overview.trainingTitle": "Тренируйте навыки слуха",
    "onboarding.overview.trainingBody":
      "Ear Lab — отдельное пространство для коротких занятий по эквализации, уровню и панораме.",
    "onboarding.overview.trainingActionTitle": "Пройдите один тихий раунд",
    "onboarding.overview.trainingActionBody":
      "Уменьшите системную громкость, сравните A и B, выберите ответ и прочитайте объяснение, прежде чем продолжить.",
    "onboarding.overview.toolsTitle": "Пользуйтесь точечными утилитами",
    "onboarding.overview.toolsBody":
      "Откройте инструменты для небольшой задачи вместо полной проверки трека.",
    "onboarding.overview.toolsActionTitle": "Выберите нужную утилиту",
    "onboarding.overview.toolsActionBody":
      "Отстучите темп, рассчитайте задержку и реверберацию, найдите частоты нот, соберите имя экспорта или проверьте набор стемов.",
    "onboarding.overview.settingsTitle": "Настройте рабочее пространство",
    "onboarding.overview.settingsBody":
      "Настройки определяют вид и поведение Sonvira; результаты анализа здесь не меняются.",
    "onboarding.overview.settingsActionTitle": "Полный обзор всегда здесь",
    "onboarding.overview.settingsActionBody":
      "Язык, плотность и анимация задаются в карточках выше. Нажмите эту кнопку, когда захотите повторить знакомство целиком.",
    "onboarding.firstTrack.startTitle": "Откройте первый трек с начального экрана",
    "onboarding.firstTrack.startBody":
      "Проверка трека всегда в одном клике. Создавать проект заранее не нужно.",
    "onboarding.firstTrack.fileTitle": "Выберите трек",
    "onboarding.firstTrack.fileBody":
      "Откройте файл WAV, AIFF, FLAC или MP3. Аудио остается на этом компьютере.",
    "onboarding.firstTrack.purposeTitle": "Укажите, для чего трек",
    "onboarding.firstTrack.purposeBody":
      "Выберите целевую площадку. Проверка учтет ее рекомендации по громкости и пикам.",
    "onboarding.firstTrack.analyzeTitle": "Запустите проверку",
    "onboarding.firstTrack.analyzeBody":
      "Sonvira локально проанализирует громкость, пики, динамику, стерео и музыкальные свойства.",
    "onboarding.firstTrack.resultTitle": "Сначала прочитайте вывод",
    "onboarding.firstTrack.resultBody":
      "Начните с оценки, вывода простыми словами и одного действия, отмеченного как первоочередное.",
    "onboarding.firstTrack.nextTitle": "Выберите следующий шаг",
    "onboarding.firstTrack.nextBody":
      "Сравните с референсом, проверьте снова после правок или добавьте эту версию в проект. Делать все сразу не нужно.",
  },
});
