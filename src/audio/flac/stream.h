#pragma once

// A FLAC file through libFLAC's stream decoder: the stream information first, then the decoded blocks of
// signed 32-bit samples, handed to a handler that may stop the decode at any block. The first decoder error
// ends the decode, reported with the decoder's own text. The blocks can be decoded ahead on a few threads;
// the handler still gets the same calls, in the same order, on the calling thread.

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

// The reason of a stream that ends before the frames its stream information declares, as the WAV and AIFF
// readers word a file that ends early.
inline constexpr const char* kFlacEndedEarly = "Unexpected end of file.";

// The reason of a stream whose blocks hold a number of samples that is no whole number of the stream's
// frames (blocks with another channel count than the stream information's).
inline constexpr const char* kFlacUnalignedSamples = "FLAC sample count is not aligned to channel count.";

struct FlacReadOptions {
  // Threads decoding ahead of the handler: with two or more, a stream of fixed-size blocks that states its
  // length is cut into stretches of whole blocks that the threads decode side by side, each taking every
  // n-th stretch, and the handler gets them in order. 0 or 1: every block is decoded on the calling thread.
  unsigned decoder_threads = 0;
  // Blocks per stretch; 0 takes about 512 KiB of decoded samples.
  std::uint32_t stretch_blocks = 0;
};

// How many threads decode a FLAC file ahead of an analysis with `worker_threads` stage threads: two once
// the machine has cores to spare beside the stages' (from five stage threads on; with fewer the stages are
// the limit, and decoding ahead gains nothing), else none.
unsigned flac_decoder_threads_for(unsigned worker_threads);

// Decodes the file at `path` to its end, or to the handler's stop, or to the decoder's first error. MD5
// checking is off: a decode stops only at errors of the stream itself. A stream whose information states
// its total frame count and that ends with fewer frames is a DecoderError "Unexpected end of file.". The
// path is opened without waiting and must hold a regular file, else the decoder's opening error. Decoding
// ahead changes none of this: the blocks, the errors and where they come are those of one decoder.
FlacReadOutcome read_flac_file(const std::string& path, FlacBlockHandler& handler,
                               const FlacReadOptions& options = {});

}  // namespace sonvira::audio
