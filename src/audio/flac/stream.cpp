#include "audio/flac/stream.h"

#include <FLAC/stream_decoder.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "audio/pcm/file_reader.h"

namespace sonvira::audio {
namespace {

struct DecoderDeleter {
  void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

// The reason of a stream that ends before the frames its stream information declares, as the WAV and AIFF
// readers word a file that ends early.
constexpr const char* kEndedEarly = "Unexpected end of file.";
// The decoder's own text for a file it cannot open.
constexpr const char* kOpeningFailed = "FLAC__STREAM_DECODER_INIT_STATUS_ERROR_OPENING_FILE";

struct Session {
  FlacBlockHandler& handler;
  bool have_info = false;
  bool stopped = false;
  std::optional<std::string> error;
  std::optional<std::uint64_t> declared_frames;
  std::uint64_t frames = 0;
};

FLAC__StreamDecoderWriteStatus on_write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                        const FLAC__int32* const buffer[], void* data) {
  auto& session = *static_cast<Session*>(data);
  if (session.error || session.stopped) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  if (!session.have_info) {
    // Audio before any STREAMINFO: libFLAC only lets this happen for a stream without one.
    session.error = "FLAC STREAMINFO block was not found.";
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  session.frames += frame->header.blocksize;
  if (!session.handler.on_block(buffer, frame->header.channels, frame->header.blocksize)) {
    session.stopped = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void on_metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
  auto& session = *static_cast<Session*>(data);
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || session.have_info || session.stopped) return;
  const auto& stream_info = metadata->data.stream_info;
  FlacStreamInfo info;
  info.sample_rate = stream_info.sample_rate;
  info.channels = stream_info.channels;
  info.bits_per_sample = stream_info.bits_per_sample;
  if (stream_info.total_samples != 0) info.total_frames = stream_info.total_samples;
  session.declared_frames = info.total_frames;
  session.have_info = true;
  if (!session.handler.on_stream_info(info)) session.stopped = true;
}

void on_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
  auto& session = *static_cast<Session*>(data);
  if (!session.error) session.error = FLAC__StreamDecoderErrorStatusString[status];
}

}  // namespace

FlacReadOutcome read_flac_file(const std::string& path, FlacBlockHandler& handler) {
  std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
  if (!decoder) return {FlacReadEnd::DecoderError, "FLAC decoder could not be created."};
  FLAC__stream_decoder_set_md5_checking(decoder.get(), false);
  Session session{handler, false, false, std::nullopt, std::nullopt, 0};
  // The file is opened here, without waiting and checked to be a regular file, and then handed over: the
  // decoder owns the stream from the init on and closes it when it is deleted.
  auto opened = pcm::open_regular_file(path);
  if (!opened) return {FlacReadEnd::DecoderError, kOpeningFailed};
  FILE* stream = ::fdopen(opened->fd, "rb");
  if (stream == nullptr) {
    ::close(opened->fd);
    return {FlacReadEnd::DecoderError, kOpeningFailed};
  }
  const FLAC__StreamDecoderInitStatus init =
      FLAC__stream_decoder_init_FILE(decoder.get(), stream, on_write, on_metadata, on_error, &session);
  if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return {FlacReadEnd::DecoderError, FLAC__StreamDecoderInitStatusString[init]};
  }
  // Block by block, so that the first error (reported through the callback) ends the decode at once.
  while (true) {
    const bool ok = FLAC__stream_decoder_process_single(decoder.get());
    if (session.error) return {FlacReadEnd::DecoderError, *session.error};
    if (session.stopped) return {FlacReadEnd::StoppedByHandler, {}};
    const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder.get());
    if (state == FLAC__STREAM_DECODER_END_OF_STREAM) break;
    if (!ok || state == FLAC__STREAM_DECODER_ABORTED || state == FLAC__STREAM_DECODER_OGG_ERROR ||
        state == FLAC__STREAM_DECODER_SEEK_ERROR || state == FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR) {
      return {FlacReadEnd::DecoderError, FLAC__StreamDecoderStateString[state]};
    }
  }
  if (!session.have_info) return {FlacReadEnd::DecoderError, "FLAC STREAMINFO block was not found."};
  // A stream that states its length and ends short of it was cut off: what was read is not the file.
  if (session.declared_frames && session.frames < *session.declared_frames) {
    return {FlacReadEnd::DecoderError, kEndedEarly};
  }
  return {};
}

}  // namespace sonvira::audio
