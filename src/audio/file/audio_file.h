#pragma once

// The one door through which every road reaches an audio file: the path text trimmed, the format chosen by
// the extension, the path found to name a regular file, and the file's content found to be able to be of
// that format, each refused with the road's own error.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "audio/file/audio_file_error.h"
#include "audio/file/audio_format.h"
#include "audio/pcm/file_reader.h"

namespace sonvira::audio {

struct LocatedAudioFile {
  std::string path;                       // the path text trimmed of Unicode White_Space
  AudioFormat format = AudioFormat::Wav;  // by the extension
  std::string extension;                  // as the path spells it
  std::uint64_t length = 0;               // the file's size in bytes when it was found
};

// Refuses an empty path ("Path is empty."), an extension that is not an audio format's (shown when it is
// UTF-8), a path that names nothing (missing), a path the system cannot look at (I/O), one that names
// something other than a regular file, and a file whose first bytes plainly hold another format than its
// extension names (unsupported data, audio/file/file_content.h).
template <AudioFileRoad Road>
std::expected<LocatedAudioFile, AudioFileErrorOn<Road>> locate_audio_file(std::string_view path_text);

// A PCM reader's failure as the road reports it: corrupted, unsupported data, or the system's text.
template <AudioFileRoad Road>
AudioFileErrorOn<Road> file_error_from(const pcm::PcmError& error) {
  using Error = AudioFileErrorOn<Road>;
  switch (error.kind) {
    case pcm::PcmErrorKind::Corrupted:
      return Error::corrupted(error.message);
    case pcm::PcmErrorKind::UnsupportedData:
      return Error::unsupported_data(error.message);
    case pcm::PcmErrorKind::Io:
      return Error::io(error.message);
  }
  return Error::io(error.message);
}

extern template std::expected<LocatedAudioFile, AnalysisError> locate_audio_file<AudioFileRoad::analysis>(
    std::string_view);
extern template std::expected<LocatedAudioFile, AudioDecodeError> locate_audio_file<AudioFileRoad::decode>(
    std::string_view);
extern template std::expected<LocatedAudioFile, AudioProbeError> locate_audio_file<AudioFileRoad::probe>(
    std::string_view);

}  // namespace sonvira::audio
