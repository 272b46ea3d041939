#pragma once

// A FLAC file through libFLAC's stream decoder: the stream information first, then the decoded blocks of
// signed 32-bit samples, handed to a handler that may stop the decode at any block. The first decoder error
// ends the decode, reported with the decoder's own text.

#include <cstdint>
#include <optional>
#include <string>

namespace sonvira::audio {

struct FlacStreamInfo {
  std::uint32_t sample_rate = 0;
  std::uint32_t channels = 0;
  std::uint32_t bits_per_sample = 0;
  std::optional<std::uint64_t> total_frames;  // none when the stream does not state it
};

class FlacBlockHandler {
 public:
  virtual ~FlacBlockHandler() = default;
  // Once, before the first block; false stops the decode.
  virtual bool on_stream_info(const FlacStreamInfo& info) = 0;
  // One decoded block: `channels` arrays of `frames` samples each; false stops the decode.
  virtual bool on_block(const std::int32_t* const* channel_samples, std::uint32_t channels,
                        std::uint32_t frames) = 0;
};

enum class FlacReadEnd : std::uint8_t {
  Finished,  // the stream ended normally
  StoppedByHandler,
  DecoderError,  // `decoder_error` holds the decoder's text
};

struct FlacReadOutcome {
  FlacReadEnd end = FlacReadEnd::Finished;
  std::string decoder_error;
};

// Decodes the file at `path` to its end, or to the handler's stop, or to the decoder's first error. MD5
// checking is off: a decode stops only at errors of the stream itself. A stream whose information states
// its total frame count and that ends with fewer frames is a DecoderError "Unexpected end of file.". The
// path is opened without waiting and must hold a regular file, else the decoder's opening error.
FlacReadOutcome read_flac_file(const std::string& path, FlacBlockHandler& handler);

}  // namespace sonvira::audio
