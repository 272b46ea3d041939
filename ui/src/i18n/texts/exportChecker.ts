import { defineFamily } from "../family";

// Export Check: container facts of a file against the delivery target's policy.
export const exportCheckerTexts = defineFamily({
  en: {
    "exportChecker.title": "Export Check",
    "exportChecker.hint": "File properties are checked separately and do not change the technical score.",
    "exportChecker.status.pass": "Export properties match the selected reference.",
    "exportChecker.status.attention": "Review the highlighted export properties before delivery.",
    "exportChecker.summary": "{passed} passed · {warnings} to review",
    "exportChecker.details": "All checked properties",
    "exportChecker.finding.formatRecommended": "{format} is among the lossless formats recommended for this target.",
    "exportChecker.finding.formatDifferent":
      "{format} differs from this profile reference. Prefer {expected} if the delivery specification allows it.",
    "exportChecker.finding.mp3Accepted":
      "MP3 is supported by this destination, but a lossless source is preferred for the final upload.",
    "exportChecker.finding.mp3NotFinal":
      "MP3 is lossy. Use a lossless WAV, AIFF or FLAC master for final delivery when supported.",
    "exportChecker.finding.codecRead": "Container codec was read correctly: {codec}.",
    "exportChecker.finding.codecMissing": "The container codec could not be determined.",
    "exportChecker.finding.sampleRateRecommended": "Sample rate {current} matches the selected reference.",
    "exportChecker.finding.sampleRateDifferent":
      "Sample rate is {current}; this profile references {expected}. Check the delivery specification before resampling.",
    "exportChecker.finding.sampleRateMinimumPass": "Sample rate {current} meets the minimum reference of {minimum}.",
    "exportChecker.finding.sampleRateMinimumWarning": "Sample rate {current} is below the minimum reference of {minimum}.",
    "exportChecker.finding.sampleRateNative":
      "Detected {current}. Sonvira cannot determine whether this is the native production rate; avoid unnecessary resampling.",
    "exportChecker.finding.sampleRateMissing": "Sample rate could not be read from the container.",
    "exportChecker.finding.bitDepthRecommended": "Bit depth {current} matches the selected reference.",
    "exportChecker.finding.bitDepthDifferent":
      "Bit depth is {current}; this profile references {expected}. Check the delivery specification before conversion.",
    "exportChecker.finding.bitDepthMinimumPass": "Bit depth {current} meets the minimum reference of {minimum}.",
    "exportChecker.finding.bitDepthMinimumWarning": "Bit depth {current} is below the minimum reference of {minimum}.",
    "exportChecker.finding.bitDepthNative":
      "Detected {current}. Keep the native master depth and avoid artificial up-conversion.",
    "exportChecker.finding.bitDepthNotApplicable": "PCM bit depth does not apply to MP3 and is intentionally not reported.",
    "exportChecker.finding.bitDepthMissing": "Bit depth could not be read from the lossless container.",
    "exportChecker.finding.channelsStereo": "The file is stereo.",
    "exportChecker.finding.channelsMono": "The file is mono. Confirm that this is intentional before delivery.",
    "exportChecker.finding.channelsMultichannel":
      "The file has {channels} channels. Confirm that the destination accepts this channel layout.",
    "exportChecker.finding.channelsMissing": "The channel count could not be read.",
    "exportChecker.finding.durationRead": "Duration was read correctly: {duration}.",
    "exportChecker.finding.durationMissing": "Duration could not be determined reliably.",
    "exportChecker.finding.fileSizeRead": "File size was read correctly: {size}.",
    "exportChecker.finding.fileSizeEmpty": "The file is empty or its size could not be read.",
    "exportChecker.finding.metadataReadable": "Required container metadata was read successfully.",
    "exportChecker.finding.metadataIncomplete":
      "Some required container metadata is unavailable; verify the export or try a new file.",
  },
  ru: {
    "exportChecker.title": "Проверка экспорта",
    "exportChecker.hint": "Параметры файла проверяются отдельно и не влияют на техническую оценку.",
    "exportChecker.status.pass": "Параметры экспорта соответствуют выбранному ориентиру.",
    "exportChecker.status.attention": "Перед передачей проверьте отмеченные параметры экспорта.",
    "exportChecker.summary": "Пройдено: {passed} · проверить: {warnings}",
    "exportChecker.details": "Все проверенные параметры",
    "exportChecker.finding.formatRecommended": "{format} входит в число рекомендованных для этой цели форматов без потерь.",
    "exportChecker.finding.formatDifferent":
      "{format} не совпадает с ориентиром профиля. Если техтребования позволяют, лучше {expected}.",
    "exportChecker.finding.mp3Accepted":
      "Эта площадка принимает MP3, но для финальной загрузки лучше исходник без потерь.",
    "exportChecker.finding.mp3NotFinal":
      "MP3 — формат с потерями. Для финальной передачи, если возможно, используйте мастер без потерь: WAV, AIFF или FLAC.",
    "exportChecker.finding.codecRead": "Кодек контейнера прочитан: {codec}.",
    "exportChecker.finding.codecMissing": "Не удалось определить кодек контейнера.",
    "exportChecker.finding.sampleRateRecommended": "Частота дискретизации {current} соответствует выбранному ориентиру.",
    "exportChecker.finding.sampleRateDifferent":
      "Частота дискретизации {current}, а профиль ориентируется на {expected}. Прежде чем делать ресемплинг, сверьтесь с техтребованиями.",
    "exportChecker.finding.sampleRateMinimumPass":
      "Частота дискретизации {current} не ниже минимального ориентира {minimum}.",
    "exportChecker.finding.sampleRateMinimumWarning":
      "Частота дискретизации {current} ниже минимального ориентира {minimum}.",
    "exportChecker.finding.sampleRateNative":
      "Обнаружено {current}. Sonvira не может определить, родная ли это частота проекта; избегайте лишнего ресемплинга.",
    "exportChecker.finding.sampleRateMissing": "Не удалось прочитать частоту дискретизации из контейнера.",
    "exportChecker.finding.bitDepthRecommended": "Разрядность {current} соответствует выбранному ориентиру.",
    "exportChecker.finding.bitDepthDifferent":
      "Разрядность {current}, а профиль ориентируется на {expected}. Прежде чем конвертировать, сверьтесь с техтребованиями.",
    "exportChecker.finding.bitDepthMinimumPass": "Разрядность {current} не ниже минимального ориентира {minimum}.",
    "exportChecker.finding.bitDepthMinimumWarning": "Разрядность {current} ниже минимального ориентира {minimum}.",
    "exportChecker.finding.bitDepthNative":
      "Обнаружено {current}. Сохраните родную разрядность мастера и не повышайте её искусственно.",
    "exportChecker.finding.bitDepthNotApplicable": "Разрядность PCM к MP3 не относится и намеренно не указывается.",
    "exportChecker.finding.bitDepthMissing": "Не удалось прочитать разрядность из контейнера без потерь.",
    "exportChecker.finding.channelsStereo": "Файл в стерео.",
    "exportChecker.finding.channelsMono": "Файл в моно. Перед передачей убедитесь, что так и задумано.",
    "exportChecker.finding.channelsMultichannel":
      "Каналов в файле: {channels}. Убедитесь, что площадка принимает такую раскладку каналов.",
    "exportChecker.finding.channelsMissing": "Не удалось прочитать число каналов.",
    "exportChecker.finding.durationRead": "Длительность прочитана: {duration}.",
    "exportChecker.finding.durationMissing": "Не удалось надёжно определить длительность.",
    "exportChecker.finding.fileSizeRead": "Размер файла прочитан: {size}.",
    "exportChecker.finding.fileSizeEmpty": "Файл пуст или его размер не удалось прочитать.",
    "exportChecker.finding.metadataReadable": "Обязательные метаданные контейнера прочитаны.",
    "exportChecker.finding.metadataIncomplete":
      "Часть обязательных метаданных контейнера недоступна; проверьте экспорт или попробуйте новый файл.",
  },
});
