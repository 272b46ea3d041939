import { defineFamily } from "../family";

// Problem map: the level overview with the backend's issue markers.
export const problemMapTexts = defineFamily({
  en: {
    "problemMap.eyebrow": "Timeline diagnostics",
    "problemMap.title": "Problem Map",
    "problemMap.hint": "Measured moments worth a quick listen before the next export.",
    "problemMap.summary": "{count} timeline markers",
    "problemMap.markers": "markers",
    "problemMap.timelineAria": "Audio overview with technical issue markers",
    "problemMap.markersAria": "Technical issue markers",
    "problemMap.markerAria": "{title}, {time}, {severity}",
    "problemMap.clear": "No localized technical risks found",
    "problemMap.clearHint": "Finish with a listening check on several playback systems.",
    "problemMap.scoreNote": "Timeline markers are diagnostic and do not change the technical readiness score.",
    "problemMap.measured": "Measured",
    "problemMap.threshold": "Threshold",
    "problemMap.severity.warning": "Check",
    "problemMap.severity.info": "Note",
    "problemMap.sampleClipping.title": "Clipping-like samples",
    "problemMap.sampleClipping.description": "Several samples in this window are at or very near full scale.",
    "problemMap.sampleClipping.action":
      "Check this moment in the DAW and review the limiter, master level and export path.",
    "problemMap.phaseRisk.title": "Possible phase conflict",
    "problemMap.phaseRisk.description":
      "This stereo window has negative correlation and may change noticeably in mono.",
    "problemMap.phaseRisk.action":
      "Listen to this moment in mono before changing stereo width, polarity or effects.",
    "problemMap.dcOffset.title": "Possible DC offset",
    "problemMap.dcOffset.description": "The waveform average is measurably shifted away from zero in this window.",
    "problemMap.dcOffset.action":
      "Inspect the source or recording chain and remove DC only if the issue is confirmed.",
    "problemMap.channelImbalance.title": "Left/right level difference",
    "problemMap.channelImbalance.description":
      "The measured channel levels differ strongly in this window; this may be intentional.",
    "problemMap.channelImbalance.action":
      "Listen for an unintended pan or missing channel before correcting the balance.",
    "problemMap.leadingSilence.title": "Silence at the start",
    "problemMap.leadingSilence.description": "A measurable silent section appears before the audible content.",
    "problemMap.leadingSilence.action": "Confirm whether the pause is intentional before trimming the next export.",
    "problemMap.trailingSilence.title": "Silence at the end",
    "problemMap.trailingSilence.description": "A measurable silent section remains after the audible content.",
    "problemMap.trailingSilence.action": "Check reverb tails and release requirements before trimming the file.",
    "problemMap.abruptStart.title": "Possible hard start",
    "problemMap.abruptStart.description":
      "The first audio frame begins away from zero and may create a boundary click.",
    "problemMap.abruptStart.action": "Inspect the first samples and add a short fade only if a click is audible.",
    "problemMap.abruptEnd.title": "Possible hard end",
    "problemMap.abruptEnd.description": "The final audio frame ends away from zero and may create a boundary click.",
    "problemMap.abruptEnd.action": "Inspect the ending and preserve intentional tails before adding a short fade.",
  },
  ru: {
    "problemMap.eyebrow": "Диагностика по таймлайну",
    "problemMap.title": "Карта проблем",
    "problemMap.hint": "Измеренные места, которые стоит быстро переслушать перед следующим экспортом.",
    "problemMap.summary": "Отметок на таймлайне: {count}",
    "problemMap.markers": "всего отметок",
    "problemMap.timelineAria": "Обзор уровня трека с отметками технических проблем",
    "problemMap.markersAria": "Отметки технических проблем",
    "problemMap.markerAria": "{title}, {time}, {severity}",
    "problemMap.clear": "Локальные технические риски не обнаружены",
    "problemMap.clearHint": "В конце проверьте трек на слух на нескольких системах воспроизведения.",
    "problemMap.scoreNote": "Отметки на таймлайне носят диагностический характер и не меняют оценку технической готовности.",
    "problemMap.measured": "Измерено",
    "problemMap.threshold": "Порог",
    "problemMap.severity.warning": "Проверьте",
    "problemMap.severity.info": "Обратите внимание",
    "problemMap.sampleClipping.title": "Сэмплы на грани клиппинга",
    "problemMap.sampleClipping.description": "Несколько сэмплов в этом окне достигают полной шкалы или почти достигают её.",
    "problemMap.sampleClipping.action":
      "Найдите это место в DAW и проверьте лимитер, уровень мастера и цепочку экспорта.",
    "problemMap.phaseRisk.title": "Возможный фазовый конфликт",
    "problemMap.phaseRisk.description":
      "В этом окне стереокорреляция отрицательная — в моно звук может заметно измениться.",
    "problemMap.phaseRisk.action":
      "Послушайте это место в моно, прежде чем менять ширину стерео, полярность или эффекты.",
    "problemMap.dcOffset.title": "Возможное смещение постоянной составляющей",
    "problemMap.dcOffset.description": "Среднее значение волны в этом окне заметно смещено от нуля.",
    "problemMap.dcOffset.action":
      "Проверьте источник или тракт записи и убирайте постоянную составляющую, только если проблема подтвердилась.",
    "problemMap.channelImbalance.title": "Разница уровней левого и правого каналов",
    "problemMap.channelImbalance.description":
      "Уровни каналов в этом окне сильно различаются; возможно, так и задумано.",
    "problemMap.channelImbalance.action":
      "Прежде чем выравнивать баланс, проверьте на слух, нет ли случайной панорамы или пропавшего канала.",
    "problemMap.leadingSilence.title": "Тишина в начале",
    "problemMap.leadingSilence.description": "Перед звучащим материалом есть заметный участок тишины.",
    "problemMap.leadingSilence.action": "Прежде чем обрезать при следующем экспорте, убедитесь, что пауза не задумана.",
    "problemMap.trailingSilence.title": "Тишина в конце",
    "problemMap.trailingSilence.description": "После звучащего материала остаётся заметный участок тишины.",
    "problemMap.trailingSilence.action": "Прежде чем обрезать файл, проверьте хвосты реверберации и требования релиза.",
    "problemMap.abruptStart.title": "Возможно резкое начало",
    "problemMap.abruptStart.description":
      "Первый фрейм начинается не с нуля — на стыке может быть щелчок.",
    "problemMap.abruptStart.action": "Проверьте первые сэмплы и добавьте короткий фейд, только если щелчок слышен.",
    "problemMap.abruptEnd.title": "Возможно резкий конец",
    "problemMap.abruptEnd.description": "Последний фрейм заканчивается не в нуле — на стыке может быть щелчок.",
    "problemMap.abruptEnd.action": "Проверьте окончание и сохраните задуманные хвосты, прежде чем добавлять короткий фейд.",
  },
});
