/*
 * Opens a regular file and binds it to a new libFLAC decoder, and turns what libFLAC reports into
 * the sentences the readers pass on. `open_decoder` starts no decoding: the callbacks run once the
 * caller processes the stream, and their results live in the caller's `client`. The other
 * functions keep no state and only map a status, a state or a frame header to a text or a yes or
 * no, so threads can share them.
 */
#include "audio/flac/decoder.h"

#include <unistd.h>

#include <fmt/format.h>

#include <cstdio>

#include "audio/file/buffered_file.h"

namespace sonvira::audio::flac {

// Each early return lets `DecoderPtr` delete the decoder. `client` goes to the callbacks as a bare
// pointer, so it must outlive every decoding call.
std::expected<DecoderPtr, std::string> open_decoder(const std::string& path,
                                                    FLAC__StreamDecoderWriteCallback write,
                                                    FLAC__StreamDecoderMetadataCallback metadata,
                                                    FLAC__StreamDecoderErrorCallback error, void* client) {
  DecoderPtr decoder(FLAC__stream_decoder_new());
  if (!decoder) return std::unexpected("FLAC decoder could not be created.");
  // libFLAC accepts settings only before initialisation, so this stays ahead of the init call.
  FLAC__stream_decoder_set_md5_checking(decoder.get(), false);
  auto opened = open_regular_file(path);
  if (!opened) return std::unexpected(kOpeningFailed);
  FILE* stream = ::fdopen(opened->fd, "rb");
  // `fdopen` takes over the descriptor only when it succeeds, so a failure leaves it to be closed
  // here.
  if (stream == nullptr) {
    ::close(opened->fd);
    return std::unexpected(kOpeningFailed);
  }
  const FLAC__StreamDecoderInitStatus init =
      FLAC__stream_decoder_init_FILE(decoder.get(), stream, write, metadata, error, client);
  if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return std::unexpected(init_status_text(init));
  }
  return decoder;
}

// The switch has no default, so a compiler can warn of an unhandled status; a value outside the
// enumerators listed still gets the general sentence after it.
std::string error_status_text(FLAC__StreamDecoderErrorStatus status) {
  switch (status) {
    case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC:
      return "FLAC audio data is damaged or cut off: the decoder lost track of its frames.";
    case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
      return "FLAC audio data is damaged: a frame header cannot be read.";
    case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
      return "FLAC audio data is damaged: a frame does not match its checksum.";
    case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM:
      return "FLAC audio data is damaged: a frame cannot be read as FLAC.";
    case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_METADATA:
      return "FLAC metadata is damaged.";
  }
  return "FLAC audio data is damaged.";
}

// A write callback that returns ABORT also leaves the decoder in the ABORTED state, which is
// worded here as a read failure. Callers therefore look at their own error and stop flags before
// asking for this text.
std::string state_text(FLAC__StreamDecoderState state) {
  switch (state) {
    case FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR:
      return "FLAC decoding ran out of memory.";
    case FLAC__STREAM_DECODER_ABORTED:
      return "FLAC decoding stopped: the file could not be read.";
    default:
      return "FLAC audio data could not be decoded.";
  }
}

std::string init_status_text(FLAC__StreamDecoderInitStatus status) {
  switch (status) {
    case FLAC__STREAM_DECODER_INIT_STATUS_ERROR_OPENING_FILE:
      return kOpeningFailed;
    case FLAC__STREAM_DECODER_INIT_STATUS_MEMORY_ALLOCATION_ERROR:
      return "FLAC decoding ran out of memory.";
    default:
      return "FLAC decoder could not be started.";
  }
}

std::optional<std::string> frame_disagreement(const FLAC__FrameHeader& frame, std::uint32_t sample_rate,
                                              std::uint32_t channels, std::uint32_t bits_per_sample) {
  if (frame.channels == channels && frame.sample_rate == sample_rate &&
      frame.bits_per_sample == bits_per_sample)
    return std::nullopt;
  return fmt::format(
      "FLAC header and audio disagree: the header states {} channels at {} Hz and {} bits, the audio frames "
      "hold {} channels at {} Hz and {} bits.",
      channels, sample_rate, bits_per_sample, frame.channels, frame.sample_rate, frame.bits_per_sample);
}

// The end of the stream is not among these states, so the decoding loops test for it separately.
bool is_failed_state(FLAC__StreamDecoderState state) {
  return state == FLAC__STREAM_DECODER_ABORTED || state == FLAC__STREAM_DECODER_OGG_ERROR ||
         state == FLAC__STREAM_DECODER_SEEK_ERROR || state == FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR;
}

}  // namespace sonvira::audio::flac
