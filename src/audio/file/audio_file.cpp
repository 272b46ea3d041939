#include "audio/file/audio_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "audio/file/file_content.h"

namespace sonvira::audio {

template <AudioFileRoad Road>
std::expected<LocatedAudioFile, AudioFileErrorOn<Road>> locate_audio_file(std::string_view path_text) {
  using Error = AudioFileErrorOn<Road>;
  LocatedAudioFile file;
  file.path = std::string(trim_unicode_whitespace(path_text));
  if (file.path.empty()) return std::unexpected(Error::empty_path());

  const auto extension = path_extension(file.path);
  if (extension && is_valid_utf8(*extension)) file.extension = std::string(*extension);
  const auto format = audio_format_from_extension(file.path);
  if (!format) return std::unexpected(Error::unsupported_extension(file.extension));
  file.format = *format;

  struct stat info {};
  if (::stat(file.path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::unexpected(Error::missing(file.path));
    return std::unexpected(Error::io(std::error_code(errno, std::generic_category()).message()));
  }
  if (!S_ISREG(info.st_mode)) return std::unexpected(Error::not_a_file(file.path));
  file.length = static_cast<std::uint64_t>(info.st_size);
  if (auto refused = check_file_content(file.path, file.format)) {
    if (refused->io) return std::unexpected(Error::io(std::move(refused->reason)));
    return std::unexpected(Error::unsupported_data(std::move(refused->reason)));
  }
  return file;
}

template std::expected<LocatedAudioFile, AnalysisError> locate_audio_file<AudioFileRoad::analysis>(
    std::string_view);
template std::expected<LocatedAudioFile, AudioDecodeError> locate_audio_file<AudioFileRoad::decode>(
    std::string_view);
template std::expected<LocatedAudioFile, AudioProbeError> locate_audio_file<AudioFileRoad::probe>(
    std::string_view);

}  // namespace sonvira::audio
