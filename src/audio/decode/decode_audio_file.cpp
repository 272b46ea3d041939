#include "audio/decode/decode_audio_file.h"

#include <new>

#include "audio/audio_file.h"
#include "audio/flac/whole_file.h"
#include "audio/mp3/whole_file.h"
#include "audio/pcm/chunks.h"
#include "audio/pcm/whole_file.h"

namespace sonvira::audio {
namespace {

std::expected<DecodedAudio, AudioDecodeError> decode_with(const std::string& path_argument,
                                                          DecodeListener* listener) {
  const std::string text = pcm::lossy_text(path_argument);
  auto located = locate_audio_file<AudioFileRoad::decode>(text);
  if (!located) return std::unexpected(located.error());
  const std::string& path = located->path;
  const std::uint64_t size = located->length;
  const AudioFormat* format = &located->format;

  try {
    switch (*format) {
      case AudioFormat::Wav:
        return pcm::decode_wav_file(path, size, listener);
      case AudioFormat::Aiff:
        return pcm::decode_aiff_file(path, size, listener);
      case AudioFormat::Flac:
        return flac::decode_flac_file(path, size, listener);
      case AudioFormat::Mp3:
        return mp3::decode_mp3_file(path, size, listener);
    }
  } catch (const std::bad_alloc&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  }
  return std::unexpected(AudioDecodeError::unsupported_extension({}));
}

}  // namespace

std::expected<DecodedAudio, AudioDecodeError> decode_audio_file(const std::string& path) {
  return decode_with(path, nullptr);
}

std::expected<DecodedAudio, AudioDecodeError> decode_audio_file_to(const std::string& path,
                                                                   DecodeListener& listener) {
  return decode_with(path, &listener);
}

}  // namespace sonvira::audio
