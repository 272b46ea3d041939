/*
 * Pins down two small contracts of the decode result types: the exact wording that each listed
 * error turns into, and how a sample buffer is counted in frames.
 */
#include "audio/decode/decoded_audio.h"

#include <gtest/gtest.h>

namespace sonvira::audio {
namespace {

TEST(DecodeErrorMessage, EveryKindHasItsText) {
  // The texts are compared in full, so rewording a message or changing the supported list means
  // editing this table too. An empty extension still prints its quotes, as ''.
  const std::pair<AudioDecodeError, const char*> cases[] = {
      {AudioDecodeError::empty_path(), "Path is empty."},
      {AudioDecodeError::unsupported_extension("ogg"),
       "Unsupported audio extension 'ogg'. Supported: wav, wave, aif, aiff, flac, mp3."},
      {AudioDecodeError::unsupported_extension(""),
       "Unsupported audio extension ''. Supported: wav, wave, aif, aiff, flac, mp3."},
      {AudioDecodeError::missing("/m/a.mp3"), "Audio file is unavailable or was moved: /m/a.mp3"},
      {AudioDecodeError::not_a_file("/m/dir.wav"), "Path is not a file: /m/dir.wav"},
      {AudioDecodeError::corrupted("WAV data chunk was not found."),
       "Audio file is corrupted: WAV data chunk was not found."},
      {AudioDecodeError::unsupported_data("PCM bit depth 8 is not supported."),
       "Unsupported audio data: PCM bit depth 8 is not supported."},
      {AudioDecodeError::io("Permission denied"), "PCM decode I/O error: Permission denied"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch.
  for (const auto& [error, text] : cases) EXPECT_EQ(decode_error_message(error), text);
}

TEST(DecodedAudioFrames, CountsWholeFramesOnly) {
  // Five samples over two channels make 5 / 2 = 2 frames; the unpaired fifth sample is not
  // counted.
  EXPECT_EQ((DecodedAudio{"x", {0, 0, 0, 0, 0}, 48000, 2}).frame_count(), 2u);
  // Zero channels must yield 0 frames, not a division by zero.
  EXPECT_EQ((DecodedAudio{"x", {0, 0}, 48000, 0}).frame_count(), 0u);
}

}  // namespace
}  // namespace sonvira::audio
