#pragma once

// A libFLAC stream decoder on a file, opened the one way every FLAC reader opens it: without waiting, checked
// to be a regular file, MD5 checking off. Shared by the reader on the calling thread and the threads that
// decode ahead of it.

#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace sonvira::audio::flac {

struct DecoderDeleter {
  void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};
using DecoderPtr = std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter>;

// The text for a file the decoder cannot open.
inline constexpr const char* kOpeningFailed = "FLAC file could not be opened.";

// libFLAC's refusals in a user's words, one sentence each, the same on every road: what is wrong with the
// file (its frames damaged or cut off) rather than the library's names for it.
std::string error_status_text(FLAC__StreamDecoderErrorStatus status);
std::string state_text(FLAC__StreamDecoderState state);
std::string init_status_text(FLAC__StreamDecoderInitStatus status);

// A decoder reading `path` through the three callbacks, with `client` as their data; the decoder owns the
// file from here on and closes it when it is deleted. The error is the text the read reports.
std::expected<DecoderPtr, std::string> open_decoder(const std::string& path,
                                                    FLAC__StreamDecoderWriteCallback write,
                                                    FLAC__StreamDecoderMetadataCallback metadata,
                                                    FLAC__StreamDecoderErrorCallback error, void* client);

// The reason to refuse a frame whose channel count, sample rate or sample size is not the one the stream
// information states: the samples would be read as another layout than they have. None when they agree.
std::optional<std::string> frame_disagreement(const FLAC__FrameHeader& frame, std::uint32_t sample_rate,
                                              std::uint32_t channels, std::uint32_t bits_per_sample);

// A state in which the decoder cannot go on: the read ends with the state's text.
bool is_failed_state(FLAC__StreamDecoderState state);

}  // namespace sonvira::audio::flac
