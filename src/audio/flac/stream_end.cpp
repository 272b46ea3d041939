#include "audio/flac/stream_end.h"

#include <FLAC/stream_decoder.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "audio/file/buffered_file.h"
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
  std::uint32_t sample_rate = 0;
  std::uint32_t channels = 0;
  std::uint32_t bits_per_sample = 0;

  bool jumped = false;
  bool synced = true;  // false from a jump until a frame decodes without an error
  bool error_since_frame = false;
  std::optional<std::string> error{};
  // Where the frames reach: from the stream's first frame, or after a jump from the second frame that
  // decoded cleanly (see `frame_start_sample`), whose first sample is `anchor`; the frames from it on.
  std::optional<std::uint64_t> anchor{0};
  std::uint64_t frames_since_anchor = 0;  // samples per channel, the anchor frame's included
  std::uint32_t blocks_since_sync = 0;
  std::uint32_t first_block = 0;             // the size of the first frame after the jump
  std::optional<std::uint64_t> frame_end{};  // the byte after the last frame decoded
};

// The first sample of the frame whose header starts at byte `at`, read from the header itself: a frame of a
// variable-block-size stream states it; one of a fixed-block-size stream states its frame number, and the
// sample is that number times the fixed block size, the size of every block but the last (`fixed_block`).
// libFLAC turns a frame number into a sample only when the STREAMINFO's smallest and largest block agree,
// which they need not (encoders that vary block sizes state both, and some count the short last block), and
// otherwise hands the bare frame number over as a sample; so its value is not taken.
std::optional<std::uint64_t> frame_start_sample(int fd, std::uint64_t at, std::uint32_t fixed_block) {
  std::array<unsigned char, 11> header{};
  ssize_t got = -1;
  do {
    got = ::pread(fd, header.data(), header.size(), static_cast<off_t>(at));
  } while (got < 0 && errno == EINTR);
  if (got < 5 || header[0] != 0xFF || (header[1] & 0xFE) != 0xF8) return std::nullopt;
  const bool variable = (header[1] & 1) != 0;
  // The coded number: UTF-8's pattern widened to 36 bits, from the header's fifth byte.
  const unsigned lead = header[4];
  unsigned extra = 0;
  std::uint64_t number = lead;
  if (lead >= 0x80) {
    while (extra < 7 && (lead & (0x80u >> (extra + 1))) != 0) ++extra;
    if (extra == 0 || extra > 6 || 5 + extra > static_cast<std::size_t>(got)) return std::nullopt;
    number = lead & (0x3Fu >> extra);
    for (unsigned i = 0; i < extra; ++i) {
      const unsigned next = header[5 + i];
      if ((next & 0xC0) != 0x80) return std::nullopt;
      number = (number << 6) | (next & 0x3F);
    }
  }
  return variable ? number : number * fixed_block;
}

// How far the frames reached, in frames from the stream's start, once the pass ended; none when that cannot
// be told from the frames read (after a jump, only one frame: it may be the short last one, whose size is
// not the fixed block size).
std::optional<std::uint64_t> frames_reached(const Pass& pass) {
  if (!pass.anchor) return std::nullopt;
  return *pass.anchor + pass.frames_since_anchor;
}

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

FLAC__StreamDecoderWriteStatus on_write(const FLAC__StreamDecoder* decoder, const FLAC__Frame* frame,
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
    pass.first_block = blocksize;
  } else if (!pass.anchor && pass.blocks_since_sync == 1 && pass.frame_end) {
    // The second frame after the jump starts where the first ended, and the first is not the last.
    pass.anchor = frame_start_sample(pass.fd, *pass.frame_end, pass.first_block);
  }
  if (auto disagreement =
          flac::frame_disagreement(frame->header, pass.sample_rate, pass.channels, pass.bits_per_sample)) {
    pass.error = std::move(*disagreement);
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  ++pass.blocks_since_sync;
  if (pass.anchor) pass.frames_since_anchor += blocksize;
  FLAC__uint64 end = 0;
  if (FLAC__stream_decoder_get_decode_position(decoder, &end)) {
    pass.frame_end = end;
  } else {
    pass.frame_end.reset();
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void on_metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
  auto& pass = *static_cast<Pass*>(data);
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || pass.have_info) return;
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  pass.have_info = true;
  pass.declared_frames = info.total_samples;
  pass.largest_frame_bytes = largest_frame_bytes(info);
  pass.sample_rate = info.sample_rate;
  pass.channels = info.channels;
  pass.bits_per_sample = info.bits_per_sample;
}

void on_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
  auto& pass = *static_cast<Pass*>(data);
  if (!pass.synced) {
    pass.error_since_frame = true;
    return;
  }
  if (!pass.error) pass.error = flac::error_status_text(status);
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
    return {PassEnd::Checked, std::unexpected(flac::init_status_text(init))};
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
        pass.anchor.reset();
        pass.frames_since_anchor = 0;
        pass.blocks_since_sync = 0;
      }
    }
    const bool ok = FLAC__stream_decoder_process_single(decoder.get());
    if (pass.error) return {PassEnd::Checked, std::unexpected(*pass.error)};
    const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder.get());
    if (state == FLAC__STREAM_DECODER_END_OF_STREAM) break;
    if (!ok || flac::is_failed_state(state)) {
      return {PassEnd::Checked, std::unexpected(flac::state_text(state))};
    }
  }
  if (!pass.have_info) return {PassEnd::Checked, std::unexpected("FLAC STREAMINFO block was not found.")};
  if (pass.jumped && !pass.synced) return {PassEnd::NotSynced, {}};
  const std::optional<std::uint64_t> reached = frames_reached(pass);
  // Only the last frame was read after the jump: its position is not known from it alone.
  if (pass.jumped && !reached) return {PassEnd::NotSynced, {}};
  if (pass.declared_frames != 0 && reached.value_or(0) < pass.declared_frames) {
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
