#include "audio/flac/stream_end.h"

#include <FLAC/stream_decoder.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "audio/buffered_file.h"
#include "audio/flac/decoder.h"
#include "audio/flac/stream.h"

namespace sonvira::audio {
namespace {

// Windows of 2, 4, 8 and 16 of the largest frames before the end of the file are tried in turn.
constexpr unsigned kFirstWindowFrames = 2;
constexpr unsigned kLastWindowFrames = 16;

struct FileDescriptor {
  explicit FileDescriptor(int descriptor) : fd(descriptor) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { ::close(fd); }
  int fd;
};

// One pass: the stream information, then the frames from `window` bytes before the end of the file (or from
// the first frame, when the metadata reaches that far). Until a frame decodes without an error the decoder
// may be reading from inside a frame, so errors before it are not the stream's; from then on the decoder
// reads exactly what a read from the start reads.
struct Pass {
  int fd = -1;
  std::uint64_t length = 0;
  std::uint64_t position = 0;  // of the next byte the decoder is given

  bool have_info = false;
  std::uint64_t declared_frames = 0;  // 0: not stated
  std::uint64_t largest_frame_bytes = 0;

  bool jumped = false;
  bool synced = true;  // false from a jump until a frame decodes without an error
  bool error_since_frame = false;
  std::optional<std::string> error{};
  std::uint64_t frames_reached = 0;  // the end of the last frame, in frames from the stream's start
};

// The largest frame the stream information allows: as it states, else what a frame of the largest block
// stored verbatim takes (a side channel holds one bit more per sample), with room for the headers.
std::uint64_t largest_frame_bytes(const FLAC__StreamMetadata_StreamInfo& info) {
  if (info.max_framesize != 0) return info.max_framesize;
  const std::uint64_t block = info.max_blocksize != 0 ? info.max_blocksize : 65535;
  const std::uint64_t channel_bytes = (block * (info.bits_per_sample + 1) + 7) / 8 + 8;
  return 64 + std::uint64_t{info.channels} * channel_bytes;
}

FLAC__StreamDecoderReadStatus on_read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                      void* data) {
  auto& pass = *static_cast<Pass*>(data);
  ssize_t got = -1;
  do {
    got = ::pread(pass.fd, buffer, *bytes, static_cast<off_t>(pass.position));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    *bytes = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
  *bytes = static_cast<size_t>(got);
  if (got == 0) return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  pass.position += static_cast<std::uint64_t>(got);
  return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// Seeking, telling the position and the length and the end of the file as the decoder's own file reading
// does: the decoder words the end of a stream inside a frame differently when it can tell where it is.
FLAC__StreamDecoderSeekStatus on_seek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
  static_cast<Pass*>(data)->position = offset;
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus on_tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
  *offset = static_cast<Pass*>(data)->position;
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus on_length(const FLAC__StreamDecoder*, FLAC__uint64* length, void* data) {
  *length = static_cast<Pass*>(data)->length;
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool on_eof(const FLAC__StreamDecoder*, void* data) {
  const auto& pass = *static_cast<Pass*>(data);
  return pass.position >= pass.length;
}

FLAC__StreamDecoderWriteStatus on_write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                        const FLAC__int32* const[], void* data) {
  auto& pass = *static_cast<Pass*>(data);
  if (pass.error) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  if (!pass.have_info) {
    pass.error = "FLAC STREAMINFO block was not found.";
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  const std::uint32_t blocksize = frame->header.blocksize;
  if (!pass.synced) {
    // A frame decoded right after an error may be a false sync inside another frame.
    if (pass.error_since_frame) {
      pass.error_since_frame = false;
      return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    pass.synced = true;
    // The decoder gives every frame's position as its first sample (a frame number is turned into one).
    const FLAC__FrameHeader& header = frame->header;
    pass.frames_reached = header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER
                              ? header.number.sample_number
                              : std::uint64_t{header.number.frame_number} * blocksize;
  }
  pass.frames_reached += blocksize;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void on_metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
  auto& pass = *static_cast<Pass*>(data);
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || pass.have_info) return;
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  pass.have_info = true;
  pass.declared_frames = info.total_samples;
  pass.largest_frame_bytes = largest_frame_bytes(info);
}

void on_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
  auto& pass = *static_cast<Pass*>(data);
  if (!pass.synced) {
    pass.error_since_frame = true;
    return;
  }
  if (!pass.error) pass.error = FLAC__StreamDecoderErrorStatusString[status];
}

enum class PassEnd : std::uint8_t {
  Checked,   // the outcome is the stream's
  NotSynced  // no intact frame in the window: a larger one may find one
};

struct PassOutcome {
  PassEnd end = PassEnd::Checked;
  std::expected<void, std::string> result;
};

PassOutcome run_pass(int fd, std::uint64_t length, unsigned window_frames) {
  Pass pass{.fd = fd, .length = length};
  flac::DecoderPtr decoder(FLAC__stream_decoder_new());
  if (!decoder) return {PassEnd::Checked, std::unexpected("FLAC decoder could not be created.")};
  FLAC__stream_decoder_set_md5_checking(decoder.get(), false);
  const FLAC__StreamDecoderInitStatus init = FLAC__stream_decoder_init_stream(
      decoder.get(), on_read, on_seek, on_tell, on_length, on_eof, on_write, on_metadata, on_error, &pass);
  if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return {PassEnd::Checked, std::unexpected(FLAC__StreamDecoderInitStatusString[init])};
  }
  // The same loop as a full read's: block by block, the first error ending the pass.
  bool metadata_read = false;
  while (true) {
    if (!metadata_read &&
        FLAC__stream_decoder_get_state(decoder.get()) == FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC) {
      metadata_read = true;
      if (pass.have_info && pass.declared_frames == 0) return {PassEnd::Checked, {}};
      const std::uint64_t window = std::uint64_t{window_frames} * pass.largest_frame_bytes;
      // Past what the decoder has taken in so far (the metadata and perhaps the first frames), never back.
      if (pass.have_info && length > window && length - window > pass.position) {
        FLAC__stream_decoder_flush(decoder.get());
        pass.position = length - window;
        pass.jumped = true;
        pass.synced = false;
      }
    }
    const bool ok = FLAC__stream_decoder_process_single(decoder.get());
    if (pass.error) return {PassEnd::Checked, std::unexpected(*pass.error)};
    const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder.get());
    if (state == FLAC__STREAM_DECODER_END_OF_STREAM) break;
    if (!ok || flac::is_failed_state(state)) {
      return {PassEnd::Checked, std::unexpected(FLAC__StreamDecoderStateString[state])};
    }
  }
  if (!pass.have_info) return {PassEnd::Checked, std::unexpected("FLAC STREAMINFO block was not found.")};
  if (pass.jumped && !pass.synced) return {PassEnd::NotSynced, {}};
  if (pass.declared_frames != 0 && pass.frames_reached < pass.declared_frames) {
    return {PassEnd::Checked, std::unexpected(kFlacEndedEarly)};
  }
  return {PassEnd::Checked, {}};
}

}  // namespace

std::expected<void, std::string> check_flac_stream_end(const std::string& path) {
  auto opened = open_regular_file(path);
  if (!opened) return std::unexpected(flac::kOpeningFailed);
  const FileDescriptor file{opened->fd};
  for (unsigned frames = kFirstWindowFrames; frames <= kLastWindowFrames; frames *= 2) {
    PassOutcome outcome = run_pass(file.fd, opened->length, frames);
    if (outcome.end == PassEnd::Checked) return outcome.result;
  }
  return {};
}

}  // namespace sonvira::audio
