#include "codec/records/audio_file_info.h"

#include "codec/enum_codec.h"

namespace sonvira::codec {

std::string serialize_audio_file_info(const AudioFileInfo& info) {
  return write_compact(info);
}

std::expected<AudioFileInfo, std::string> decode_audio_file_info_value(const JsonValue& value) {
  return decode_value<AudioFileInfo>(value);
}

HistoryAudioFileInfo history_audio_file_info(const AudioFileInfo& info) {
  return {info.path,        info.fileName, info.extension,     std::string(wire_string(info.format)),
          info.formatLabel, info.codec,    info.fileSizeBytes, info.durationSeconds,
          info.sampleRate,  info.channels, info.bitDepth,      info.sampleFrames};
}

}  // namespace sonvira::codec
