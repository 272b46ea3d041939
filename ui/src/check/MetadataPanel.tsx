import {
  format_bit_depth,
  format_default_locale_number,
  format_file_size,
  format_seconds,
  MISSING_VALUE,
} from "../i18n/format";
import { translate } from "../i18n/translate";
import type { AppLanguage, AudioFileInfo } from "../types/records";
import { MetricTile } from "./MetricTile";
import { UiName } from "../shell/kit";

export interface MetadataPanelProps {
  audioInfo: AudioFileInfo;
  language: AppLanguage;
}

function text_or_missing(value: string | null | undefined): string {
  return value ? value : MISSING_VALUE;
}

/** The container facts of the held file: its path and eight tiles. */
export function MetadataPanel({ audioInfo, language }: MetadataPanelProps) {
  const t = (key: Parameters<typeof translate>[1]) => translate(language, key);
  const rate = audioInfo.sampleRate;
  const tiles: [string, string][] = [
    [t("audioMetadata.format"), text_or_missing(audioInfo.formatLabel)],
    [t("audioMetadata.codec"), text_or_missing(audioInfo.codec)],
    [t("audioMetadata.duration"), format_seconds(audioInfo.durationSeconds)],
    [t("audioMetadata.sampleRate"), rate === null || rate === undefined ? MISSING_VALUE : `${format_default_locale_number(rate)} Hz`],
    [t("audioMetadata.channels"), format_default_locale_number(audioInfo.channels)],
    [t("audioMetadata.bitDepth"), format_bit_depth(audioInfo.bitDepth)],
    [t("audioMetadata.frames"), format_default_locale_number(audioInfo.sampleFrames)],
    [t("audioMetadata.fileSize"), format_file_size(audioInfo.fileSizeBytes)],
  ];
  return (
    <section className="metadata-panel" aria-label={t("audioMetadata.aria")}>
      <p className="metadata-path">
        <span className="metadata-path__label">{t("audioMetadata.path")}</span>
        <span className="metadata-path__value">
          <UiName>{audioInfo.path}</UiName>
        </span>
      </p>
      <div className="metadata-grid">
        {tiles.map(([label, value]) => (
          <MetricTile key={label} label={label} value={value} />
        ))}
      </div>
    </section>
  );
}
