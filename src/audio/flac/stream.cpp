#include "audio/flac/stream.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <optional>

#include "audio/flac/decode_ahead.h"
#include "audio/flac/decoder.h"
#include "audio/flac/header.h"
#include "audio/pcm/file_reader.h"

namespace sonvira::audio {
namespace {

// Decoded samples a stretch decoded ahead holds when the read does not say: about as fast as larger stretches
// (the seek to each costs little), and the buffers of two threads stay near 2 MiB.
constexpr std::size_t kStretchBytes = std::size_t{512} << 10;

struct Session {
  FlacBlockHandler& handler;
  bool have_info = false;
  bool stopped = false;
  std::optional<std::string> error{};
  std::optional<std::uint64_t> declared_frames{};
  FlacStreamInfo info{};
  std::uint32_t fixed_block_frames = 0;  // 0 when the stream's blocks may differ in size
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
  if (auto disagreement = flac::frame_disagreement(frame->header, session.info.sample_rate,
                                                   session.info.channels, session.info.bits_per_sample)) {
    session.error = std::move(*disagreement);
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
  session.info = info;
  if (stream_info.min_blocksize == stream_info.max_blocksize)
    session.fixed_block_frames = stream_info.max_blocksize;
  session.have_info = true;
  if (!session.handler.on_stream_info(info)) session.stopped = true;
}

void on_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
  auto& session = *static_cast<Session*>(data);
  if (!session.error) session.error = flac::error_status_text(status);
}

// Decoding ahead, once the metadata is read, for a stream of fixed-size blocks that states a length of more
// than one stretch.
std::optional<flac::AheadPlan> ahead_plan(const Session& session, const FlacReadOptions& options) {
  if (options.decoder_threads < 2 || !session.have_info || !session.declared_frames ||
      session.fixed_block_frames == 0 || session.info.channels == 0) {
    return std::nullopt;
  }
  const std::uint64_t block_bytes =
      std::uint64_t{session.fixed_block_frames} * session.info.channels * sizeof(FLAC__int32);
  const std::uint64_t blocks = options.stretch_blocks != 0
                                   ? options.stretch_blocks
                                   : std::max<std::uint64_t>(1, kStretchBytes / block_bytes);
  const std::uint64_t stretch_frames = blocks * session.fixed_block_frames;
  if (*session.declared_frames <= stretch_frames) return std::nullopt;
  return flac::AheadPlan{options.decoder_threads, stretch_frames, *session.declared_frames, session.info};
}

}  // namespace

unsigned flac_decoder_threads_for(unsigned worker_threads) {
  return worker_threads >= 5 ? 2 : 0;
}

FlacReadOutcome read_flac_file(const std::string& path, FlacBlockHandler& handler,
                               const FlacReadOptions& options) {
  Session session{.handler = handler};
  // A file that is no FLAC stream, or whose metadata is damaged before its STREAMINFO, is refused in the
  // header's words, as the probe refuses it: libFLAC would search it for frames and only lose its sync. A
  // failure to read is left to the decoder, which meets it in turn.
  if (auto file = pcm::FileReader::open(path)) {
    auto header = flac::read_flac_header(*file, file->length());
    if (!header && header.error().kind != pcm::PcmErrorKind::Io) {
      return {FlacReadEnd::DecoderError, header.error().message};
    }
  }
  auto decoder = flac::open_decoder(path, on_write, on_metadata, on_error, &session);
  if (!decoder) return {FlacReadEnd::DecoderError, decoder.error()};
  // Block by block, so that the first error (reported through the callback) ends the decode at once.
  bool metadata_read = false;
  while (true) {
    if (!metadata_read &&
        FLAC__stream_decoder_get_state(decoder->get()) == FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC) {
      metadata_read = true;
      if (const auto plan = ahead_plan(session, options)) {
        decoder->reset();
        return flac::decode_ahead(path, *plan, handler);
      }
    }
    const bool ok = FLAC__stream_decoder_process_single(decoder->get());
    if (session.error) return {FlacReadEnd::DecoderError, *session.error};
    if (session.stopped) return {FlacReadEnd::StoppedByHandler, {}};
    const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder->get());
    if (state == FLAC__STREAM_DECODER_END_OF_STREAM) break;
    if (!ok || flac::is_failed_state(state)) {
      return {FlacReadEnd::DecoderError, flac::state_text(state)};
    }
  }
  if (!session.have_info) return {FlacReadEnd::DecoderError, "FLAC STREAMINFO block was not found."};
  // A stream that states its length and ends short of it was cut off: what was read is not the file.
  if (session.declared_frames && session.frames < *session.declared_frames) {
    return {FlacReadEnd::DecoderError, kFlacEndedEarly};
  }
  return {};
}

}  // namespace sonvira::audio
