#pragma once

// The header facts of one audio file as the inspection command answers them. The history keeps the same
// facts as HistoryAudioFileInfo, with the format held as its wire string; both records share one key table
// (file_info_table, codec/records/history_codec.h).

#include <cstdint>
#include <optional>
#include <string>

#include "codec/record.h"
#include "codec/records/history.h"
#include "codec/records/history_codec.h"
#include "codec/records/record_enums.h"

namespace sonvira::codec {

struct AudioFileInfo {
  std::string path;
  std::string fileName;
  std::string extension;
  AudioFormat format = AudioFormat::Wav;
  std::string formatLabel;
  std::string codec;
  std::uint64_t fileSizeBytes = 0;
  std::optional<double> durationSeconds;
  std::optional<std::uint32_t> sampleRate;
  std::optional<std::uint16_t> channels;
  std::optional<std::uint16_t> bitDepth;
  std::optional<std::uint64_t> sampleFrames;

  bool operator==(const AudioFileInfo&) const = default;
};

// The keys are those of the history's copy of the same facts.
constexpr auto json_table(RecordTag<AudioFileInfo>) {
  return file_info_table<AudioFileInfo>("AudioFileInfo");
}

// The compact JSON of the inspection command's answer, keys in table order.
std::string serialize_audio_file_info(const AudioFileInfo& info);
std::expected<AudioFileInfo, std::string> decode_audio_file_info_value(const JsonValue& value);

// The same facts as the history stores them.
HistoryAudioFileInfo history_audio_file_info(const AudioFileInfo& info);

}  // namespace sonvira::codec
