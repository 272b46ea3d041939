import { defineFeatureDictionary, feature_text } from "../i18n/feature";
import type { AppLanguage } from "../types/records";

// The assessment's own texts: statuses, targets, their guidance and limits, and the findings with
// their actions. They live beside the assessment so that stored message keys keep their meaning.
export const assessmentDictionary = defineFeatureDictionary({
  en: {
    "assessment.status.excellent": "Technically ready",
    "assessment.status.improve": "Small changes recommended",
    "assessment.status.needsWork": "Fix the risks first",
    "assessment.target.streaming": "Streaming — universal",
    "assessment.target.spotify": "Spotify",
    "assessment.target.appleMusic": "Apple Music",
    "assessment.target.yandexMusic": "Yandex Music",
    "assessment.target.youtube": "YouTube",
    "assessment.target.soundCloud": "SoundCloud",
    "assessment.target.shortVideo": "TikTok / short video",
    "assessment.target.club": "Club",
    "assessment.target.cdMaster": "CD Master",
    "assessment.target.archiveMaster": "Archive master",
    "assessment.target.distributor": "Distributor / aggregator",
    "assessment.targetGroup.streaming": "Streaming services",
    "assessment.targetGroup.special": "Special uses",
    "assessment.targetGroup.master": "Master and archive",
    "assessment.targetGroup.delivery": "Delivery",
    "assessment.targetGuidance.streaming": "Use a lossless stereo master at a standard production sample rate.",
    "assessment.targetGuidance.spotify":
      "Deliver the highest-quality native stereo master; Spotify currently prefers FLAC and also accepts qualifying WAV.",
    "assessment.targetGuidance.appleMusic":
      "Keep the original 24-bit PCM master and its native production sample rate when available.",
    "assessment.targetGuidance.yandexMusic":
      "Prepare a clean lossless stereo master, then deliver it through a Yandex Music partner distributor.",
    "assessment.targetGuidance.youtube":
      "For a music-video source, prefer lossless stereo audio at 48 kHz; 24-bit is recommended for partner delivery.",
    "assessment.targetGuidance.soundCloud":
      "Prefer a lossless WAV, FLAC or AIFF source to avoid an extra lossy generation.",
    "assessment.targetGuidance.shortVideo":
      "Use a clean lossless source, preferably 48 kHz, before the video platform performs its own encoding.",
    "assessment.targetGuidance.club": "Use a lossless file and confirm it on the actual DJ or venue playback chain.",
    "assessment.targetGuidance.cdMaster": "Prepare 44.1 kHz / 16-bit PCM audio and verify disc authoring separately.",
    "assessment.targetGuidance.archiveMaster":
      "Keep the final master at its native resolution in a lossless format; do not upsample only to satisfy this profile.",
    "assessment.targetGuidance.distributor":
      "Prepare the technical master before uploading it to your distributor or aggregator.",
    "assessment.targetLimitations.streaming":
      "Streaming services use different delivery and normalization rules; this is a cross-platform internal reference.",
    "assessment.targetLimitations.spotify":
      "Playback normalization varies by user setting and device, and distributor delivery rules may add requirements.",
    "assessment.targetLimitations.appleMusic":
      "Apple Digital Masters does not define the LUFS range used by this score; the loudness range is an internal reference.",
    "assessment.targetLimitations.yandexMusic":
      "Yandex Music publishes partner delivery and playback information, but no public master-file or LUFS target. Format and loudness values here are Sonvira references; verify the selected distributor's current requirements.",
    "assessment.targetLimitations.youtube":
      "YouTube does not accept a standalone audio upload for a regular video; this checks the source audio, not the final video container.",
    "assessment.targetLimitations.soundCloud":
      "SoundCloud supports more formats than listed here and does not publish the internal loudness range used by this score.",
    "assessment.targetLimitations.shortVideo":
      "Short-video services and distributors change encoding requirements; the ranges are internal Sonvira references.",
    "assessment.targetLimitations.club":
      "Club playback has no universal LUFS target; venue systems, DJ workflows and genre expectations differ.",
    "assessment.targetLimitations.cdMaster":
      "The LUFS range is an internal working reference and is not part of the 44.1 kHz / 16-bit CD format requirement.",
    "assessment.targetLimitations.archiveMaster":
      "An archive master has no universal loudness target; preserve native resolution and document the source.",
    "assessment.targetLimitations.distributor":
      "This is a pre-upload technical check, not a streaming platform. There is no single distributor specification; verify the current delivery sheet for the release.",
    "assessment.headline.excellent": "No major technical risks were found.",
    "assessment.headline.improve": "The measured parameters show a few correctable issues.",
    "assessment.headline.needsWork": "The measurements show risks that may affect playback.",
    "assessment.summary.excellent":
      "The measured parameters are within the current reference ranges for the selected use. This does not guarantee platform acceptance; finish with a listening pass on headphones, speakers, a phone and in mono.",
    "assessment.summary.improve": "Start with the first recommendation below, export again and repeat the check.",
    "assessment.summary.needsWork": "Correct the highest-risk item before publishing, then run the check again.",
    "assessment.positive.loudnessInRange": "Measured loudness is within the reference range for the selected target.",
    "assessment.positive.truePeakSafe": "Measured True Peak is at or below the current reference ceiling.",
    "assessment.positive.stereoStable": "Measured stereo correlation does not show a clear phase conflict.",
    "assessment.positive.dynamicRangeHealthy": "Measured LRA is above the basic low-dynamics warning threshold.",
    "assessment.positive.losslessSource": "The selected file uses a lossless format suitable for technical checks.",
    "assessment.improvement.loudnessTooQuiet":
      "Measured integrated loudness is below the reference range for the selected target.",
    "assessment.improvement.loudnessTooLoud":
      "Measured integrated loudness is above the reference range; a platform may apply normalization.",
    "assessment.improvement.truePeakRisk":
      "Measured True Peak is above the selected reference ceiling, which can increase conversion risk.",
    "assessment.improvement.clippingRisk": "Measured peaks indicate a clipping risk.",
    "assessment.improvement.stereoPhaseRisk": "Measured stereo correlation indicates a possible mono-compatibility risk.",
    "assessment.improvement.lowDynamics":
      "Measured LRA is below the basic warning threshold; confirm the result by listening before changing dynamics.",
    "assessment.improvement.mp3Source": "MP3 is lossy; use WAV or AIFF when checking a final master.",
    "assessment.improvement.sampleRateLow": "The detected sample rate is below the current general release reference.",
    "assessment.improvement.loudnessUnavailable": "Integrated loudness could not be measured reliably for this file.",
    "assessment.action.loudnessTooQuiet":
      "If more loudness is intended, compare with a relevant reference, adjust gradually, export again and recheck.",
    "assessment.action.loudnessTooLoud":
      "Consider lowering the master output or limiter input, then export again and recheck.",
    "assessment.action.truePeakRisk":
      "Lower the master output or limiter ceiling enough to meet the selected reference, then repeat the check.",
    "assessment.action.clippingRisk":
      "Lower the master output and verify the limiter and export path before publishing.",
    "assessment.action.stereoPhaseRisk":
      "Listen in mono. If important elements change significantly, review widening, polarity and stereo effects.",
    "assessment.action.lowDynamics":
      "Compare at matched loudness; if the master sounds over-compressed, consider reducing limiter or compressor pressure.",
    "assessment.action.mp3Source":
      "Export a WAV or AIFF copy for the final technical check; 24-bit is a practical working option when supported.",
    "assessment.action.sampleRateLow":
      "Confirm the delivery specification and export at a supported rate, commonly 44.1 or 48 kHz.",
    "assessment.action.loudnessUnavailable":
      "Use the complete exported track instead of a very short fragment and repeat the check.",
  },
  ru: {
    "assessment.status.excellent": "Технически готов",
    "assessment.status.improve": "Желательны небольшие правки",
    "assessment.status.needsWork": "Сначала исправьте риски",
    "assessment.target.streaming": "Streaming — универсальный",
    "assessment.target.spotify": "Spotify",
    "assessment.target.appleMusic": "Apple Music",
    "assessment.target.yandexMusic": "Яндекс Музыка",
    "assessment.target.youtube": "YouTube",
    "assessment.target.soundCloud": "SoundCloud",
    "assessment.target.shortVideo": "TikTok / короткие видео",
    "assessment.target.club": "Клуб",
    "assessment.target.cdMaster": "CD-мастер",
    "assessment.target.archiveMaster": "Архивный мастер",
    "assessment.target.distributor": "Дистрибьютор / агрегатор",
    "assessment.targetGroup.streaming": "Стриминговые сервисы",
    "assessment.targetGroup.special": "Специальные сценарии",
    "assessment.targetGroup.master": "Мастер и архив",
    "assessment.targetGroup.delivery": "Передача",
    "assessment.targetGuidance.streaming":
      "Используйте стереомастер без потерь со стандартной для продакшна частотой дискретизации.",
    "assessment.targetGuidance.spotify":
      "Передавайте родной стереомастер наилучшего качества; сейчас Spotify предпочитает FLAC и также принимает подходящий WAV.",
    "assessment.targetGuidance.appleMusic":
      "Сохраните исходный 24-битный PCM-мастер и, если возможно, родную частоту дискретизации проекта.",
    "assessment.targetGuidance.yandexMusic":
      "Подготовьте чистый стереомастер без потерь и передайте его через дистрибьютора-партнёра Яндекс Музыки.",
    "assessment.targetGuidance.youtube":
      "Для звука музыкального клипа лучше стерео без потерь на 48 kHz; для партнёрской поставки рекомендуется 24 бита.",
    "assessment.targetGuidance.soundCloud":
      "Лучше исходник без потерь — WAV, FLAC или AIFF, чтобы не добавлять лишнее поколение сжатия с потерями.",
    "assessment.targetGuidance.shortVideo":
      "Используйте чистый исходник без потерь, лучше 48 kHz, — видеоплатформа всё равно перекодирует его сама.",
    "assessment.targetGuidance.club":
      "Используйте файл без потерь и проверьте его на реальном DJ-сетапе или звуковой системе площадки.",
    "assessment.targetGuidance.cdMaster":
      "Подготовьте PCM-аудио 44.1 kHz / 16 бит, а авторинг диска проверьте отдельно.",
    "assessment.targetGuidance.archiveMaster":
      "Храните финальный мастер в родном разрешении и в формате без потерь; не делайте апсемплинг только ради этого профиля.",
    "assessment.targetGuidance.distributor":
      "Подготовьте технический мастер до загрузки дистрибьютору или агрегатору.",
    "assessment.targetLimitations.streaming":
      "У стриминговых сервисов разные правила поставки и нормализации; это внутренний кросс-платформенный ориентир.",
    "assessment.targetLimitations.spotify":
      "Нормализация при воспроизведении зависит от настроек слушателя и устройства, а правила дистрибьютора могут добавить требования.",
    "assessment.targetLimitations.appleMusic":
      "Apple Digital Masters не задаёт диапазон LUFS, используемый в этой оценке; диапазон громкости здесь — внутренний ориентир.",
    "assessment.targetLimitations.yandexMusic":
      "Яндекс Музыка публикует сведения о поставке через партнёров и о воспроизведении, но не публичные требования к мастер-файлу или LUFS. Значения формата и громкости здесь — ориентиры Sonvira; сверьтесь с актуальными требованиями выбранного дистрибьютора.",
    "assessment.targetLimitations.youtube":
      "YouTube не принимает отдельную загрузку аудио для обычного видео; здесь проверяется исходный звук, а не итоговый видеоконтейнер.",
    "assessment.targetLimitations.soundCloud":
      "SoundCloud поддерживает больше форматов, чем указано здесь, и не публикует внутренний диапазон громкости, используемый в этой оценке.",
    "assessment.targetLimitations.shortVideo":
      "Сервисы коротких видео и дистрибьюторы меняют требования к кодированию; диапазоны — внутренние ориентиры Sonvira.",
    "assessment.targetLimitations.club":
      "Для клубного воспроизведения нет универсального ориентира LUFS: системы площадок, работа диджеев и ожидания жанра различаются.",
    "assessment.targetLimitations.cdMaster":
      "Диапазон LUFS — внутренний рабочий ориентир; он не входит в требования формата CD 44.1 kHz / 16 бит.",
    "assessment.targetLimitations.archiveMaster":
      "У архивного мастера нет универсального ориентира громкости; сохраните родное разрешение и задокументируйте источник.",
    "assessment.targetLimitations.distributor":
      "Это техническая проверка перед загрузкой, а не стриминговая платформа. Единой спецификации дистрибьюторов нет; сверьтесь с актуальными требованиями к релизу.",
    "assessment.headline.excellent": "Основные технические риски не обнаружены.",
    "assessment.headline.improve": "По измеренным параметрам есть несколько исправимых замечаний.",
    "assessment.headline.needsWork": "Измерения показывают риски, которые могут повлиять на воспроизведение.",
    "assessment.summary.excellent":
      "Измеренные параметры укладываются в текущие ориентиры для выбранной цели. Это не гарантирует приёма площадкой; в конце послушайте трек в наушниках, на мониторах, на телефоне и в моно.",
    "assessment.summary.improve": "Начните с первой рекомендации ниже, сделайте новый экспорт и повторите проверку.",
    "assessment.summary.needsWork": "Перед публикацией исправьте самый рискованный пункт и запустите проверку снова.",
    "assessment.positive.loudnessInRange": "Измеренная громкость в пределах ориентира для выбранной цели.",
    "assessment.positive.truePeakSafe": "Измеренный True Peak не выше текущего ориентира потолка.",
    "assessment.positive.stereoStable": "Измеренная стереокорреляция не показывает явного фазового конфликта.",
    "assessment.positive.dynamicRangeHealthy": "Измеренный LRA выше базового порога предупреждения о низкой динамике.",
    "assessment.positive.losslessSource": "Файл в формате без потерь — он подходит для технической проверки.",
    "assessment.improvement.loudnessTooQuiet":
      "Измеренная интегральная громкость ниже ориентира для выбранной цели.",
    "assessment.improvement.loudnessTooLoud":
      "Измеренная интегральная громкость выше ориентира; площадка может применить нормализацию.",
    "assessment.improvement.truePeakRisk":
      "Измеренный True Peak выше выбранного потолка — это повышает риск искажений при конвертации.",
    "assessment.improvement.clippingRisk": "Измеренные пики указывают на риск клиппинга.",
    "assessment.improvement.stereoPhaseRisk":
      "Измеренная стереокорреляция указывает на возможные проблемы совместимости с моно.",
    "assessment.improvement.lowDynamics":
      "Измеренный LRA ниже базового порога; прежде чем менять динамику, подтвердите результат на слух.",
    "assessment.improvement.mp3Source": "MP3 — формат с потерями; для проверки финального мастера используйте WAV или AIFF.",
    "assessment.improvement.sampleRateLow":
      "Обнаруженная частота дискретизации ниже текущего общего ориентира для релиза.",
    "assessment.improvement.loudnessUnavailable": "Интегральную громкость этого файла не удалось надёжно измерить.",
    "assessment.action.loudnessTooQuiet":
      "Если нужна большая громкость, сравните с подходящим референсом, поднимайте постепенно, сделайте новый экспорт и проверьте снова.",
    "assessment.action.loudnessTooLoud":
      "Попробуйте опустить выход мастера или уровень на входе лимитера, затем сделайте новый экспорт и проверьте снова.",
    "assessment.action.truePeakRisk":
      "Опустите выход мастера или потолок лимитера настолько, чтобы уложиться в ориентир, и повторите проверку.",
    "assessment.action.clippingRisk":
      "Опустите выход мастера и перед публикацией проверьте лимитер и цепочку экспорта.",
    "assessment.action.stereoPhaseRisk":
      "Послушайте в моно. Если важные элементы заметно меняются, пересмотрите расширение стерео, полярность и стереоэффекты.",
    "assessment.action.lowDynamics":
      "Сравните при выровненной громкости; если мастер звучит пережатым, ослабьте работу лимитера или компрессора.",
    "assessment.action.mp3Source":
      "Для финальной технической проверки экспортируйте копию в WAV или AIFF; 24 бита — практичный рабочий вариант, если поддерживается.",
    "assessment.action.sampleRateLow":
      "Уточните техтребования и экспортируйте на поддерживаемой частоте — обычно 44.1 или 48 kHz.",
    "assessment.action.loudnessUnavailable":
      "Используйте полный экспортированный трек вместо очень короткого фрагмента и повторите проверку.",
  },
});

export type AssessmentTextKey = keyof typeof assessmentDictionary.en;

const improvementActions: Readonly<Record<string, AssessmentTextKey>> = Object.freeze(
  Object.fromEntries(
    [
      "loudnessTooQuiet",
      "loudnessTooLoud",
      "truePeakRisk",
      "clippingRisk",
      "stereoPhaseRisk",
      "lowDynamics",
      "mp3Source",
      "sampleRateLow",
      "loudnessUnavailable",
    ].map((name) => [`assessment.improvement.${name}`, `assessment.action.${name}` as AssessmentTextKey]),
  ),
);

/** Whether the English assessment table holds `key`. */
export function has_assessment_text(key: string): key is AssessmentTextKey {
  return Object.prototype.hasOwnProperty.call(assessmentDictionary.en, key);
}

/**
 * The text of an assessment key in the language, else its English text; a key neither table holds
 * gives no text. Placeholders are not replaced.
 */
export function assessment_text(language: AppLanguage | string, key: string): string | undefined {
  if (!has_assessment_text(key)) {
    return undefined;
  }
  return feature_text(assessmentDictionary, language, key, undefined, "english-fallback");
}

/** The action paired with an improvement key, or none (positives and unknown keys). */
export function assessment_action_key(key: string): AssessmentTextKey | undefined {
  return Object.prototype.hasOwnProperty.call(improvementActions, key) ? improvementActions[key] : undefined;
}
