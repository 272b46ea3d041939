#include "commands/file_inspection.h"

#include <fmt/format.h>

#include "audio/audio_format.h"
#include "commands/path_text.h"

#if __has_include("audio/probe.h")
#include "audio/probe.h"
#include "codec/records/audio_file_info.h"
#define SONVIRA_HAS_AUDIO_PROBE 1
#else
#define SONVIRA_HAS_AUDIO_PROBE 0
#endif

namespace sonvira::commands {

bool audio_probe_available() {
  return SONVIRA_HAS_AUDIO_PROBE != 0;
}

std::expected<std::string, std::string> inspect_audio_file(std::string_view path) {
  if (names_no_file(path)) {
    return std::unexpected(
        fmt::format("Audio file is unavailable or was moved: {}", audio::trim_unicode_whitespace(path)));
  }
#if SONVIRA_HAS_AUDIO_PROBE
  auto info = audio::probe_audio_file(path);
  if (!info) return std::unexpected(audio::probe_error_message(info.error()));
  return codec::serialize_audio_file_info(*info);
#else
  return std::unexpected(std::string("Command inspect_audio_file is not available yet."));
#endif
}

}  // namespace sonvira::commands
