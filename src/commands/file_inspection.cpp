#include "commands/file_inspection.h"

#include <fmt/format.h>

#include "audio/decode/probe.h"
#include "audio/file/audio_format.h"
#include "codec/records/audio_file_info.h"
#include "commands/path_text.h"

namespace sonvira::commands {

std::expected<std::string, std::string> inspect_audio_file(std::string_view path) {
  if (names_no_file(path)) {
    return std::unexpected(
        fmt::format("Audio file is unavailable or was moved: {}", audio::trim_unicode_whitespace(path)));
  }
  auto info = audio::probe_audio_file(path);
  if (!info) return std::unexpected(audio::probe_error_message(info.error()));
  return codec::serialize_audio_file_info(*info);
}

}  // namespace sonvira::commands
