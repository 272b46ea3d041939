#include "audio/mp3/frame_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace sonvira::audio {
namespace {

// Bytes handed to the library at a time: a few frames, so its internal buffer stays small.
constexpr std::size_t kFeedBytes = 4096;

bool library_ready() {
  // mpg123_init is a no-op from 1.27 on, but older libraries need it once per process.
  static const bool ready = mpg123_init() == MPG123_OK;
  return ready;
}

// Handles let go, kept set up for the next decoder of the process: making one (its buffers and tables,
// allocated and cleared) costs more than decoding a short file, and an analysis, a decode and a probe of
// one file each make their own. A handle is closed when it is let go, which resets every part of its
// decoding state as for a new handle, and opened again for the next file with the settings it was made
// with. Each is used by one decoder at a time.
class KeptHandles {
 public:
  KeptHandles() = default;
  KeptHandles(const KeptHandles&) = delete;
  KeptHandles& operator=(const KeptHandles&) = delete;
  ~KeptHandles() {
    for (mpg123_handle* handle : kept_) mpg123_delete(handle);
  }

  mpg123_handle* take() {
    const std::lock_guard lock(mutex_);
    if (kept_.empty()) return nullptr;
    mpg123_handle* handle = kept_.back();
    kept_.pop_back();
    return handle;
  }

  void give_back(mpg123_handle* handle) {
    mpg123_close(handle);
    {
      const std::lock_guard lock(mutex_);
      if (kept_.size() < kMostKept) {
        kept_.push_back(handle);
        return;
      }
    }
    mpg123_delete(handle);
  }

 private:
  // An analysis decoding ahead uses three handles at once; a decode or a probe beside it one more each.
  static constexpr std::size_t kMostKept = 8;
  std::mutex mutex_;
  std::vector<mpg123_handle*> kept_;
};

KeptHandles& kept_handles() {
  static KeptHandles handles;
  return handles;
}

// A new handle with the decoders' settings: quiet, float output, no gapless trimming; every rate the library
// knows, mono or stereo. ID3v2 tags are skipped, not parsed: the library would otherwise allocate at once
// the size a tag header claims (up to 256 MiB from ten bytes) to keep a tag that nothing here reads.
std::expected<mpg123_handle*, std::string> new_handle() {
  int error = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (handle == nullptr) return std::unexpected(std::string(mpg123_plain_strerror(error)));
  mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT | MPG123_SKIP_ID3V2, 0.0);
  mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  std::size_t rate_count = 0;
  mpg123_rates(&rates, &rate_count);
  for (std::size_t i = 0; i < rate_count; ++i) {
    mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
  return handle;
}

}  // namespace

std::expected<Mp3FrameDecoder, std::string> Mp3FrameDecoder::create() {
  if (!library_ready()) return std::unexpected(std::string("MP3 decoder could not be initialised."));
  mpg123_handle* handle = kept_handles().take();
  if (handle == nullptr) {
    auto made = new_handle();
    if (!made) return std::unexpected(made.error());
    handle = *made;
  }
  Mp3FrameDecoder decoder(handle);
  if (mpg123_open_feed(handle) != MPG123_OK) {
    decoder.stopped_ = true;  // not kept for another decoder
    return std::unexpected(std::string(mpg123_strerror(handle)));
  }
  return decoder;
}

void Mp3FrameDecoder::release() {
  if (handle_ == nullptr) return;
  // A handle whose library failed hard is not handed on.
  if (stopped_) {
    mpg123_delete(handle_);
  } else {
    kept_handles().give_back(handle_);
  }
  handle_ = nullptr;
}

Mp3FrameDecoder::Mp3FrameDecoder(Mp3FrameDecoder&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      output_(std::exchange(other.output_, nullptr)),
      output_count_(std::exchange(other.output_count_, 0)),
      reported_samples_(other.reported_samples_),
      stopped_(other.stopped_) {}

Mp3FrameDecoder& Mp3FrameDecoder::operator=(Mp3FrameDecoder&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = std::exchange(other.handle_, nullptr);
    output_ = std::exchange(other.output_, nullptr);
    output_count_ = std::exchange(other.output_count_, 0);
    reported_samples_ = other.reported_samples_;
    stopped_ = other.stopped_;
  }
  return *this;
}

Mp3FrameDecoder::~Mp3FrameDecoder() {
  release();
}

std::optional<Mp3Frame> Mp3FrameDecoder::next_frame() {
  output_ = nullptr;
  output_count_ = 0;
  reported_samples_ = 0;
  while (!stopped_) {
    off_t frame_number = 0;
    unsigned char* audio = nullptr;
    std::size_t bytes = 0;
    const int result = mpg123_decode_frame(handle_, &frame_number, &audio, &bytes);
    if (result == MPG123_NEW_FORMAT) continue;  // the format is read from the frame below
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) return std::nullopt;
    if (result != MPG123_OK) {
      // A hard library failure: the data past this point cannot be decoded.
      stopped_ = true;
      return std::nullopt;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(handle_, &rate, &channels, &encoding);
    mpg123_frameinfo2 info{};
    mpg123_info2(handle_, &info);
    Mp3Frame frame;
    frame.channels = channels > 0 ? static_cast<std::uint32_t>(channels) : 0;
    frame.sample_rate = rate > 0 ? static_cast<std::uint32_t>(rate) : 0;
    frame.bitrate_kbps = info.bitrate > 0 ? static_cast<std::uint32_t>(info.bitrate) : 0;
    // A frame that reports samples without handing any over has none (and fails the loop's count check).
    reported_samples_ = audio != nullptr ? bytes / sizeof(float) : 0;
    frame.samples_per_channel = frame.channels == 0 ? 0 : reported_samples_ / frame.channels;
    output_ = reinterpret_cast<const float*>(audio);
    output_count_ = std::min(reported_samples_, kOutputSamples);
    return frame;
  }
  return std::nullopt;
}

std::uint64_t Mp3FrameDecoder::frame_offset() const {
  const off_t offset = mpg123_framepos(handle_);
  return offset > 0 ? static_cast<std::uint64_t>(offset) : 0;
}

std::optional<std::uint64_t> Mp3FrameDecoder::declared_frames() const {
  // Fed data has no known file length, so the library does not estimate one: a count is the header's.
  const off_t frames = mpg123_framelength(handle_);
  if (frames <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(frames);
}

Mp3DecodeStep Mp3FrameDecoder::decode(std::span<const std::byte> rest) {
  Mp3DecodeStep step;
  step.frame = next_frame();
  if (step.frame || stopped_ || rest.empty()) return step;
  // The library needs more input: hand it the next piece and try again. Junk, a tag or a partial frame may
  // still give no frame; the consumed bytes are the call's progress then.
  const std::size_t piece = std::min(rest.size(), kFeedBytes);
  if (mpg123_feed(handle_, reinterpret_cast<const unsigned char*>(rest.data()), piece) != MPG123_OK) {
    stopped_ = true;
    return step;
  }
  step.consumed = piece;
  step.frame = next_frame();
  return step;
}

}  // namespace sonvira::audio
