#include "audio/flac/decode_ahead.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "audio/decode/stretch_ring.h"
#include "audio/flac/decoder.h"

namespace sonvira::audio::flac {
namespace {

enum class StretchEnd : std::uint8_t {
  Whole,        // every block of the stretch; the next stretch follows
  StreamEnded,  // the stream ended within (or right after) the stretch
  Failed,       // a decoder error after the stretch's blocks: `error`
  Lost,         // not decoded as one decoder would: one decoder reads on from the first block not given
};

struct BlockSpan {
  std::size_t offset = 0;  // of the block's first channel in `samples`; channels follow one another
  std::uint32_t channels = 0;
  std::uint32_t frames = 0;
};

struct Stretch {
  std::uint64_t index = 0;
  std::vector<std::int32_t> samples;
  std::vector<BlockSpan> blocks;
  StretchEnd end = StretchEnd::Whole;
  std::string error;

  void start(std::uint64_t number) {
    index = number;
    samples.clear();
    blocks.clear();
    end = StretchEnd::Whole;
    error.clear();
  }
};

// A handler for a read that starts again from the stream's beginning after `skip` frames were given: the
// stream information and those frames are passed over, the rest goes to `inner`.
class SkippingHandler final : public FlacBlockHandler {
 public:
  SkippingHandler(FlacBlockHandler& inner, std::uint64_t skip) : inner_(inner), skip_(skip) {}
  bool on_stream_info(const FlacStreamInfo&) override { return true; }
  bool on_block(const std::int32_t* const* channel_samples, std::uint32_t channels,
                std::uint32_t frames) override {
    if (skip_ >= frames) {
      skip_ -= frames;
      return true;
    }
    if (skip_ == 0) return inner_.on_block(channel_samples, channels, frames);
    std::array<const std::int32_t*, FLAC__MAX_CHANNELS> rest{};
    for (std::uint32_t c = 0; c < channels && c < rest.size(); ++c) rest[c] = channel_samples[c] + skip_;
    const auto left = static_cast<std::uint32_t>(frames - skip_);
    skip_ = 0;
    return inner_.on_block(rest.data(), channels, left);
  }

 private:
  FlacBlockHandler& inner_;
  std::uint64_t skip_;
};

class AheadReader;

// One decoding thread's decoder and what its callbacks write into.
struct ThreadDecoder {
  AheadReader* reader = nullptr;
  Stretch* stretch = nullptr;
  std::uint64_t next_frame = 0;  // the first sample the next block must start at
  std::uint64_t end_frame = 0;   // the stretch's end
  bool seeking = false;          // seeking or reading the metadata: an error loses the stretch
  bool lost = false;
  std::optional<std::string> error;
};

class AheadReader {
 public:
  AheadReader(const std::string& path, const AheadPlan& plan, FlacBlockHandler& handler)
      : path_(path),
        plan_(plan),
        handler_(handler),
        last_stretch_((plan.declared_frames - 1) / plan.stretch_frames),
        ring_(plan.threads) {}

  AheadReader(const AheadReader&) = delete;
  AheadReader& operator=(const AheadReader&) = delete;

  FlacReadOutcome run() {
    // No threads to be had: one decoder reads the whole stream here.
    if (!ring_.start([this](unsigned t) { decode_thread(t); })) return read_on_from(0);
    std::uint64_t given = 0;
    std::array<const std::int32_t*, FLAC__MAX_CHANNELS> channels{};
    for (std::uint64_t index = 0;; ++index) {
      Stretch& stretch = ring_.wait_for(index);
      for (const BlockSpan& block : stretch.blocks) {
        const std::uint32_t count = std::min<std::uint32_t>(block.channels, FLAC__MAX_CHANNELS);
        for (std::uint32_t c = 0; c < count; ++c) {
          channels[c] = stretch.samples.data() + block.offset + std::size_t{c} * block.frames;
        }
        if (!handler_.on_block(channels.data(), block.channels, block.frames)) {
          ring_.stop();
          return {FlacReadEnd::StoppedByHandler, {}};
        }
        given += block.frames;
      }
      const StretchEnd end = stretch.end;
      std::string error = std::move(stretch.error);
      ring_.release(index);
      switch (end) {
        case StretchEnd::Whole:
          continue;
        case StretchEnd::StreamEnded:
          ring_.stop();
          if (given < plan_.declared_frames) return {FlacReadEnd::DecoderError, kFlacEndedEarly};
          return {};
        case StretchEnd::Failed:
          ring_.stop();
          return {FlacReadEnd::DecoderError, std::move(error)};
        case StretchEnd::Lost:
          ring_.stop();
          return read_on_from(given);
      }
    }
  }

  bool stopping() const { return ring_.stopping(); }

 private:
  FlacReadOutcome read_on_from(std::uint64_t given) {
    SkippingHandler rest(handler_, given);
    return read_flac_file(path_, rest);
  }

  static FLAC__StreamDecoderWriteStatus on_write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                 const FLAC__int32* const buffer[], void* data) {
    auto& decoder = *static_cast<ThreadDecoder*>(data);
    if (decoder.reader->stopping() || decoder.error || decoder.lost)
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    const FLAC__FrameHeader& header = frame->header;
    if (decoder.stretch == nullptr || header.number_type != FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER ||
        header.number.sample_number != decoder.next_frame ||
        header.blocksize > decoder.end_frame - decoder.next_frame) {
      decoder.lost = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const FlacStreamInfo& info = decoder.reader->plan_.info;
    if (auto disagreement =
            frame_disagreement(header, info.sample_rate, info.channels, info.bits_per_sample)) {
      decoder.error = std::move(*disagreement);
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    Stretch& stretch = *decoder.stretch;
    const std::size_t offset = stretch.samples.size();
    stretch.samples.resize(offset + std::size_t{header.channels} * header.blocksize);
    for (std::uint32_t c = 0; c < header.channels; ++c) {
      std::memcpy(stretch.samples.data() + offset + std::size_t{c} * header.blocksize, buffer[c],
                  std::size_t{header.blocksize} * sizeof(std::int32_t));
    }
    stretch.blocks.push_back({offset, header.channels, header.blocksize});
    decoder.next_frame += header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  }

  static void on_metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata*, void*) {}

  static void on_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
    auto& decoder = *static_cast<ThreadDecoder*>(data);
    if (decoder.seeking) {
      decoder.lost = true;
    } else if (!decoder.error) {
      decoder.error = error_status_text(status);
    }
  }

  void decode_thread(unsigned thread) {
    ThreadDecoder state;
    state.reader = this;
    auto opened = open_decoder(path_, on_write, on_metadata, on_error, &state);
    std::optional<std::uint64_t> position;  // the sample the decoder stands at, once past the metadata
    if (opened) {
      state.seeking = true;
      if (FLAC__stream_decoder_process_until_end_of_metadata(opened->get()) && !state.lost) position = 0;
      state.seeking = false;
    }
    for (std::uint64_t index = thread; index <= last_stretch_; index += plan_.threads) {
      Stretch* stretch = ring_.take(index);
      if (stretch == nullptr) return;
      if (!position) {
        // No decoder, or one that could not read the metadata: one decoder reads on from here.
        stretch->end = StretchEnd::Lost;
        ring_.hand_over(index);
        return;
      }
      decode_stretch(opened->get(), state, *stretch, *position);
      // Once handed over the buffer is the reader's, and then another thread's.
      const bool whole = stretch->end == StretchEnd::Whole;
      ring_.hand_over(index);
      if (!whole) return;
      position = state.next_frame;
    }
  }

  void decode_stretch(FLAC__StreamDecoder* decoder, ThreadDecoder& state, Stretch& stretch,
                      std::uint64_t position) {
    const std::uint64_t first = stretch.index * plan_.stretch_frames;
    stretch.samples.reserve(plan_.stretch_frames * plan_.info.channels);
    state.stretch = &stretch;
    state.next_frame = first;
    state.end_frame = first + plan_.stretch_frames;
    state.lost = false;
    state.error.reset();
    if (position != first) {
      // libFLAC hands the block it seeks to over from inside the seek.
      state.seeking = true;
      const bool sought = FLAC__stream_decoder_seek_absolute(decoder, first);
      state.seeking = false;
      if (!sought || state.lost || stretch.blocks.empty()) {
        stretch.end = StretchEnd::Lost;
        return;
      }
    }
    // As the one-decoder read does: block by block, the first error ending the stretch at once.
    // The last stretch goes on to the stream's end; a stream that holds more than it states loses it at
    // its end (a block past the stretch), so that no buffer grows beyond a stretch.
    const bool last = stretch.index == last_stretch_;
    while (last || state.next_frame < state.end_frame) {
      const bool ok = FLAC__stream_decoder_process_single(decoder);
      if (stopping()) return;
      if (state.lost) {
        stretch.end = StretchEnd::Lost;
        return;
      }
      if (state.error) {
        stretch.end = StretchEnd::Failed;
        stretch.error = *state.error;
        return;
      }
      const FLAC__StreamDecoderState now = FLAC__stream_decoder_get_state(decoder);
      if (now == FLAC__STREAM_DECODER_END_OF_STREAM) {
        stretch.end = StretchEnd::StreamEnded;
        return;
      }
      if (!ok || is_failed_state(now)) {
        stretch.end = StretchEnd::Failed;
        stretch.error = state_text(now);
        return;
      }
    }
  }

  const std::string path_;
  const AheadPlan plan_;
  FlacBlockHandler& handler_;
  const std::uint64_t last_stretch_;

  StretchRing<Stretch> ring_;
};

}  // namespace

FlacReadOutcome decode_ahead(const std::string& path, const AheadPlan& plan, FlacBlockHandler& handler) {
  AheadReader reader(path, plan, handler);
  return reader.run();
}

}  // namespace sonvira::audio::flac
