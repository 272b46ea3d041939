#include "audio/mp3/decode.h"

#include <fmt/format.h>
#include <algorithm>
#include <limits>
#include <new>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "audio/file/buffered_file.h"
#include "audio/mp3/audio_start.h"
#include "audio/mp3/decode_ahead.h"
#include "audio/mp3/frame_checks.h"
#include "audio/mp3/frame_decoder.h"
#include "audio/pcm/chunks.h"

namespace sonvira::audio {
namespace {

Mp3DecodeError corrupted(std::string message) {
  return {Mp3DecodeErrorKind::Corrupted, std::move(message)};
}
Mp3DecodeError unsupported(std::string message) {
  return {Mp3DecodeErrorKind::Unsupported, std::move(message)};
}
Mp3DecodeError io_error(const std::error_code& error) {
  return {Mp3DecodeErrorKind::Io, error.message()};
}

// The file's bytes in a window that is refilled as the decoder consumes them, so a long file is never held
// whole. The decoder takes a few KiB per call; the window is refilled whenever less than that is left.
class Mp3Source {
 public:
  static std::expected<Mp3Source, Mp3DecodeError> open(const std::string& path) {
    // A file shorter than the window is held whole in a buffer of its own length (never less than the low
    // water mark, so a file that grows while it is read is still taken in steps of that size).
    auto file = BufferedFile::open_fitted(path, kLowWater, kWindow);
    if (!file) {
      if (file.error().not_regular)
        return std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Io, kMp3NotRegular});
      return std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Io, file.error().error.message()});
    }
    Mp3Source source(std::move(*file));
    // The first window fills the whole buffer: an empty file is known at once.
    if (auto filled = source.file_.window(kWindow); !filled) return std::unexpected(io_error(filled.error()));
    return source;
  }

  bool empty() const { return file_.exhausted(); }

  // What is left to decode, at least `kLowWater` bytes unless the file ends first.
  std::expected<std::span<const std::byte>, Mp3DecodeError> rest() {
    auto window = file_.window(kLowWater);
    if (!window) return std::unexpected(io_error(window.error()));
    return *window;
  }

  void consume(std::size_t count) { file_.consume(count); }

  std::size_t offset() const { return static_cast<std::size_t>(file_.position()); }
  // The stated length, or what was read when the file has grown since it was opened.
  std::size_t length() const {
    return static_cast<std::size_t>(std::max(file_.length(), file_.position() + file_.held()));
  }

 private:
  static constexpr std::size_t kWindow = 1 << 20;
  static constexpr std::size_t kLowWater = std::size_t{64} * 1024;

  explicit Mp3Source(BufferedFile file) : file_(std::move(file)) {}

  BufferedFile file_;
};

// The buffer through which the tags in front are looked at.
constexpr std::size_t kTagLookBytes = std::size_t{64} * 1024;

// The one loop, for every reader of an MP3 file, so that the probe, the decoding and the analysis read the
// same stream to the same end: a stream that ends well short of the frame count its Info/Xing header
// declares is refused by all of them as a file that ended early. `sink(frame samples)` takes each checked
// frame's samples (clamped by the sink), `check()` runs before every decoder call and may stop the loop,
// `advanced(offset, length)` after every call that consumed bytes. `fed`, when given, is told of every piece
// of the file handed to the decoder.
template <typename Sink, typename Check, typename Advanced>
std::expected<Mp3StreamFacts, Mp3DecodeError> run_mp3_loop(Mp3Source& source, Sink&& sink, Check&& check,
                                                           Advanced&& advanced,
                                                           const Mp3FeedObserver* fed = nullptr) {
  auto decoder = Mp3FrameDecoder::create();
  if (!decoder) return std::unexpected(corrupted(decoder.error()));
  Mp3StreamFacts facts;
  bool have_format = false;
  std::uint64_t frames = 0;
  while (true) {
    if (auto stop = check(); !stop) return std::unexpected(stop.error());
    auto rest = source.rest();
    if (!rest) return std::unexpected(rest.error());
    const Mp3DecodeStep step = decoder->decode(*rest);
    if (step.frame) {
      const auto count = check_decoded_frame(*step.frame, decoder->output().size(), facts, have_format);
      if (!count) return std::unexpected(count.error());
      if (auto taken = sink(decoder->output().first(*count), facts); !taken)
        return std::unexpected(taken.error());
      facts.sample_count += *count;
      ++frames;
    }
    if (step.consumed == 0) {
      if (step.frame) continue;  // a frame the decoder had buffered; more may follow
      break;
    }
    if (fed && *fed) (*fed)(source.offset(), step.consumed);
    source.consume(step.consumed);
    advanced(source.offset(), source.length());
  }
  if (!have_format) return std::unexpected(corrupted(kMp3NoFrames));
  if (const auto declared = decoder->declared_frames(); declared && mp3_ends_well_short(frames, *declared)) {
    return std::unexpected(corrupted(kMp3EndedEarly));
  }
  return facts;
}

struct Collect {
  std::vector<float>& samples;
  std::expected<void, Mp3DecodeError> operator()(std::span<const float> frame, const Mp3StreamFacts&) const {
    try {
      const std::size_t start = samples.size();
      samples.resize(start + frame.size());
      for (std::size_t i = 0; i < frame.size(); ++i) samples[start + i] = std::clamp(frame[i], -1.0f, 1.0f);
    } catch (const std::bad_alloc&) {
      return std::unexpected(unsupported(kMp3TooLarge));
    }
    return {};
  }
};

std::expected<void, Mp3DecodeError> keep_going() {
  return {};
}

std::expected<void, Mp3DecodeError> check_cancel(const CancelFlag* cancel) {
  if (cancel && is_cancelled(*cancel))
    return std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Cancelled, {}});
  return {};
}

void report_offset(const ProgressTarget* progress, std::size_t offset, std::size_t length, double scale) {
  if (!progress) return;
  const double fraction = std::min(static_cast<double>(offset) / static_cast<double>(length), 1.0);
  emit_analysis_progress(*progress, fraction * scale);
}

std::expected<DecodedMp3, Mp3DecodeError> decode_with(const std::string& path, const CancelFlag* cancel,
                                                      const ProgressTarget* progress) {
  auto source = Mp3Source::open(path);
  if (!source) return std::unexpected(source.error());
  if (source->empty()) return std::unexpected(corrupted(kMp3EmptyFile));
  if (progress) emit_analysis_progress(*progress, 0.0);

  DecodedMp3 decoded;
  decoded.path = pcm::lossy_text(path);
  const auto check = [&]() -> std::expected<void, Mp3DecodeError> {
    if (cancel && is_cancelled(*cancel))
      return std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Cancelled, {}});
    return {};
  };
  const auto advanced = [&](std::size_t offset, std::size_t length) {
    if (progress) {
      const double fraction = std::min(static_cast<double>(offset) / static_cast<double>(length), 1.0);
      emit_analysis_progress(*progress, fraction * 0.75);
    }
  };
  auto facts = run_mp3_loop(*source, Collect{decoded.samples}, check, advanced);
  if (!facts) return std::unexpected(facts.error());
  if (progress) emit_analysis_progress(*progress, 0.75);
  decoded.bitrate = facts->bitrate;
  decoded.sample_rate = facts->sample_rate;
  decoded.channels = facts->channels;
  return decoded;
}

}  // namespace

std::expected<std::size_t, Mp3DecodeError> check_decoded_frame(const Mp3Frame& frame, std::size_t output_size,
                                                               Mp3StreamFacts& facts, bool& have_format) {
  if (frame.sample_rate == 0) return std::unexpected(corrupted(kMp3ZeroParameters));
  if (frame.channels > 2) {
    return std::unexpected(
        unsupported(fmt::format("MP3 channel count {} is not supported.", frame.channels)));
  }
  if (!have_format) {
    facts.sample_rate = frame.sample_rate;
    facts.channels = static_cast<std::uint16_t>(frame.channels);
    have_format = true;
  } else if (frame.sample_rate != facts.sample_rate || frame.channels != facts.channels) {
    return std::unexpected(unsupported(kMp3FormatChange));
  }
  std::size_t count = 0;
  if (__builtin_mul_overflow(frame.samples_per_channel, static_cast<std::size_t>(frame.channels), &count)) {
    return std::unexpected(corrupted(kMp3SampleCountOverflow));
  }
  if (count == 0 || count > Mp3FrameDecoder::kOutputSamples || count > output_size) {
    return std::unexpected(corrupted(kMp3InvalidSampleCount));
  }
  if (!facts.bitrate && frame.bitrate_kbps != 0) facts.bitrate = frame.bitrate_kbps;
  return count;
}

// A few frames less is no cut: the library drops a damaged frame and goes on, and encoders differ by one on
// whether the header frame counts itself.
bool mp3_ends_well_short(std::uint64_t decoded, std::uint64_t declared) {
  const std::uint64_t tolerance = std::max<std::uint64_t>(2, declared / 1000);
  return decoded + tolerance < declared;
}

std::expected<DecodedMp3, Mp3DecodeError> drive_mp3_decoder(const std::string& path) {
  return decode_with(path, nullptr, nullptr);
}

std::expected<DecodedMp3, Mp3DecodeError> drive_mp3_decoder_with_progress(const std::string& path,
                                                                          const CancelFlag& cancel,
                                                                          const ProgressTarget& progress) {
  return decode_with(path, &cancel, &progress);
}

std::expected<Mp3StreamFacts, Mp3DecodeError> scan_mp3_stream(const std::string& path) {
  auto source = Mp3Source::open(path);
  if (!source) return std::unexpected(source.error());
  if (source->empty()) return std::unexpected(corrupted(kMp3EmptyFile));
  const auto count_only = [](std::span<const float>,
                             const Mp3StreamFacts&) -> std::expected<void, Mp3DecodeError> { return {}; };
  return run_mp3_loop(*source, count_only, keep_going, [](std::size_t, std::size_t) {});
}

unsigned mp3_decoder_threads_for(unsigned worker_threads) {
  return worker_threads >= 5 ? 2 : 0;
}

std::expected<Mp3StreamFacts, Mp3DecodeError> stream_mp3_decoder(const std::string& path,
                                                                 const CancelFlag& cancel,
                                                                 const ProgressTarget& progress,
                                                                 const Mp3FrameCallback& on_frame,
                                                                 const Mp3ReadOptions& read) {
  auto source = Mp3Source::open(path);
  if (!source) return std::unexpected(source.error());
  if (source->empty()) return std::unexpected(corrupted(kMp3EmptyFile));
  emit_analysis_progress(progress, 0.0);
  std::vector<float> clamped(Mp3FrameDecoder::kOutputSamples);
  const bool as_decoded = read.values == Mp3SampleValues::AsDecoded;
  const auto deliver = [&](std::span<const float> frame,
                           const Mp3StreamFacts& facts) -> std::expected<void, Mp3DecodeError> {
    if (as_decoded) {
      on_frame(frame, facts);
      return {};
    }
    for (std::size_t i = 0; i < frame.size(); ++i) clamped[i] = std::clamp(frame[i], -1.0f, 1.0f);
    on_frame(std::span<const float>(clamped.data(), frame.size()), facts);
    return {};
  };
  const auto check = [&] { return check_cancel(&cancel); };
  const auto advanced = [&](std::size_t offset, std::size_t length) {
    report_offset(&progress, offset, length, 1.0);
  };
  const std::size_t length = source->length();
  const Mp3FeedObserver* fed = read.fed ? &read.fed : nullptr;
  if (read.decoder_threads < 2 || read.stretch_bytes == 0 || read.warm_up_bytes > read.stretch_bytes ||
      length / 2 < read.stretch_bytes) {
    return run_mp3_loop(*source, deliver, check, advanced, fed);
  }
  // Stretches are cut only from where the audio starts: no stretch's decoder lands inside a tag in front.
  std::uint64_t audio_start = 0;
  if (auto looked = BufferedFile::open(path, kTagLookBytes))
    audio_start = mp3::mp3_audio_start(*looked, cancel);
  if ((length - std::min<std::uint64_t>(audio_start, length)) / 2 < read.stretch_bytes) {
    return run_mp3_loop(*source, deliver, check, advanced, fed);
  }
  // One decoder from the beginning, passing over the frames already handed on.
  const mp3::ReadOn read_on = [&](std::uint64_t skip) -> std::expected<Mp3StreamFacts, Mp3DecodeError> {
    auto again = Mp3Source::open(path);
    if (!again) return std::unexpected(again.error());
    std::uint64_t passed = 0;
    const auto deliver_rest = [&](std::span<const float> frame,
                                  const Mp3StreamFacts& facts) -> std::expected<void, Mp3DecodeError> {
      if (passed < skip) {
        ++passed;
        return {};
      }
      return deliver(frame, facts);
    };
    return run_mp3_loop(*again, deliver_rest, check, advanced, fed);
  };
  const mp3::AheadPlan plan{
      read.decoder_threads, read.stretch_bytes, read.warm_up_bytes, length, audio_start, read.fed};
  return mp3::decode_ahead(path, plan, cancel, progress, deliver, read_on);
}

}  // namespace sonvira::audio
