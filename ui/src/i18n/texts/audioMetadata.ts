import { defineFamily } from "../family";

// Labels of an audio file's header facts.
export const audioMetadataTexts = defineFamily({
  en: {
    "audioMetadata.aria": "Audio metadata",
    "audioMetadata.path": "Path",
    "audioMetadata.format": "Format",
    "audioMetadata.codec": "Codec",
    "audioMetadata.duration": "Duration",
    "audioMetadata.sampleRate": "Sample Rate",
    "audioMetadata.channels": "Channels",
    "audioMetadata.bitDepth": "Bit Depth",
    "audioMetadata.frames": "Frames",
    "audioMetadata.fileSize": "File Size",
  },
  ru: {
    "audioMetadata.aria": "Параметры аудиофайла",
    "audioMetadata.path": "Путь",
    "audioMetadata.format": "Формат",
    "audioMetadata.codec": "Кодек",
    "audioMetadata.duration": "Длительность",
    "audioMetadata.sampleRate": "Частота дискретизации",
    "audioMetadata.channels": "Каналы",
    "audioMetadata.bitDepth": "Разрядность",
    "audioMetadata.frames": "Фреймы",
    "audioMetadata.fileSize": "Размер файла",
  },
});
