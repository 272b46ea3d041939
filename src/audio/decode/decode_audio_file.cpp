#include "audio/decode/decode_audio_file.h"

#include <sys/stat.h>

#include <fmt/format.h>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "audio/audio_file.h"
#include "audio/flac/stream.h"
#include "audio/mp3/decode.h"
#include "audio/pcm/aiff.h"
#include "audio/pcm/file_reader.h"
#include "audio/pcm/samples.h"
#include "audio/pcm/wav.h"

namespace sonvira::audio {
namespace {

// The decoder words a chunk end that overflows without "size".
constexpr pcm::ChunkWalkTexts kWavDecodeTexts{"WAV chunk overflow.", "WAV chunk extends beyond file size."};
constexpr pcm::ChunkWalkTexts kAiffDecodeTexts{"AIFF chunk overflow.",
                                               "AIFF chunk extends beyond file size."};

// Frames converted per read: bounded so the byte and conversion buffers stay near 1 MiB.
constexpr std::size_t kBlockBytes = 1 << 20;

using DecodeOutcome = std::expected<DecodedAudio, AudioDecodeError>;

AudioDecodeError decode_error_from(const pcm::PcmError& error) {
  return file_error_from<AudioFileRoad::decode>(error);
}

std::expected<pcm::FileReader, AudioDecodeError> open_file(const std::string& path) {
  auto file = pcm::FileReader::open(path);
  if (!file) {
    if (file.error().not_regular) return std::unexpected(AudioDecodeError::not_a_file(path));
    return std::unexpected(AudioDecodeError::io(file.error().error.message()));
  }
  return std::move(*file);
}

// The samples of a decode whose length is known only at its end (FLAC, MP3), written straight into the one
// buffer that is handed on. Its room is reserved once, from what the decode has shown so far (the samples
// that arrived, and how much of the file they took), so the samples are written where they stay and never
// copied: a buffer grown by doubling would copy everything at each growth and hold the old and the new buffer
// at once. Room that is reserved but never written costs address space, not memory. A projection that falls
// short is made again from what arrived by then (one copy of what is there); one that was far too long is
// given back at the end.
class KeptSamples {
 public:
  bool empty() const { return samples_.empty(); }
  std::size_t size() const { return samples_.size(); }
  std::size_t capacity() const { return samples_.capacity(); }

  // Room for `total` samples in all. A reservation that cannot be had is not an error here: the buffer then
  // grows as the samples come, and a sample that finds no room fails the decode.
  void reserve_total(std::uint64_t total) {
    if (total <= samples_.capacity() || total > samples_.max_size()) return;
    try {
      samples_.reserve(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }

  // Appends a run; when it does not fit, grows by at least a half (throws std::bad_alloc).
  void append(std::span<const float> run) {
    if (run.size() > samples_.capacity() - samples_.size()) {
      samples_.reserve(std::max(samples_.size() + run.size(), samples_.size() + samples_.size() / 2));
    }
    samples_.insert(samples_.end(), run.begin(), run.end());
  }

  // The samples, with a large unused tail given back (the one case that copies them).
  std::vector<float> take() && {
    if (samples_.capacity() - samples_.size() > samples_.size() / 8 + kSlackSamples) samples_.shrink_to_fit();
    return std::move(samples_);
  }

 private:
  // Unused room that is always kept rather than copied away: a few MiB.
  static constexpr std::size_t kSlackSamples = std::size_t{1} << 20;
  std::vector<float> samples_;
};

// Projects the sample count of a file decoded in order from the share of its bytes consumed so far: the
// bytes per sample of what has been decoded (counted from the first sample, so leading tags do not count;
// once projected, from the last projection on, so a file whose density changes is followed) carried over to
// the rest of the file, with a sixteenth to spare (room never written is not memory).
class SampleCountProjection {
 public:
  // The share of the file's bytes consumed so far, 0 to 1.
  void consumed(double fraction) { fraction_ = fraction; }

  // Before the first run of samples is kept.
  void first_samples() { mark_fraction_ = fraction_; }

  // The projected total for `decoded` samples so far, or 0 while too little has been seen to tell.
  std::uint64_t project(std::uint64_t decoded) {
    const double taken = fraction_ - mark_fraction_;
    const std::uint64_t since = decoded - mark_decoded_;
    if (since < kSamplesToProject / 2 || !(taken > 0.0)) return 0;
    const double rest = std::max(0.0, 1.0 - fraction_) / taken * static_cast<double>(since);
    const double projected = (static_cast<double>(decoded) + rest) * (1.0 + 1.0 / 16) + kSpareSamples;
    mark_fraction_ = fraction_;
    mark_decoded_ = decoded;
    return projected >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                               : static_cast<std::uint64_t>(projected);
  }

  // Samples decoded before the first projection: enough for a stable rate (a minute and a half of stereo at
  // 44.1 kHz), little to copy (16 MiB).
  static constexpr std::uint64_t kSamplesToProject = std::uint64_t{1} << 22;

 private:
  static constexpr double kSpareSamples = 8 * 2304;
  double fraction_ = 0.0;
  double mark_fraction_ = 0.0;
  std::uint64_t mark_decoded_ = 0;
};

// Reads `frames` frames of `stride` bytes at the file's position, appending their samples to `out`.
std::expected<void, AudioDecodeError> read_frames(pcm::FileReader& file, std::uint64_t frames,
                                                  std::size_t stride, std::size_t channels,
                                                  const pcm::SampleEncoding& encoding,
                                                  std::vector<float>& out, DecodeListener* listener) {
  const std::size_t block = std::max<std::size_t>(1, kBlockBytes / std::max<std::size_t>(stride, 1));
  std::vector<std::byte> bytes;
  std::vector<double> converted;
  for (std::uint64_t first = 0; first < frames; first += block) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block, frames - first));
    bytes.resize(count * stride);
    if (auto read = file.read_exact(bytes); !read) return std::unexpected(decode_error_from(read.error()));
    converted.resize(count * channels);
    if (auto done = pcm::convert_frames(bytes.data(), count, stride, channels, encoding, converted.data());
        !done) {
      return std::unexpected(decode_error_from(done.error()));
    }
    const std::size_t start = out.size();
    for (double v : converted) out.push_back(static_cast<float>(v));
    if (listener) listener->samples(std::span<const float>(out.data() + start, converted.size()));
  }
  return {};
}

// Room for every sample the file's data holds, in one piece.
std::expected<void, AudioDecodeError> reserve_samples(std::vector<float>& samples, std::uint64_t count) {
  try {
    if (count > samples.max_size())
      return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
    samples.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  } catch (const std::length_error&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  }
  return {};
}

DecodeOutcome read_wav(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  auto file = open_file(path);
  if (!file) return std::unexpected(file.error());
  auto layout = pcm::read_wav_layout(*file, file_size, kWavDecodeTexts);
  if (!layout) return std::unexpected(decode_error_from(layout.error()));
  const pcm::WavFormat& format = layout->format;
  DecodedAudio decoded;
  decoded.path = path;
  decoded.sample_rate = format.sample_rate;
  decoded.channels = format.channels;
  // Each data chunk lies within the file and every frame takes at least one byte per sample, so the count
  // is bounded by the file's real length, whatever the header claims.
  if (auto reserved = reserve_samples(decoded.samples, layout->frame_count() * format.channels); !reserved) {
    return std::unexpected(reserved.error());
  }
  if (listener) listener->begin(decoded.sample_rate, decoded.channels);
  for (const pcm::DataChunk& chunk : layout->data_chunks) {
    file->seek(chunk.start);
    if (auto read = read_frames(*file, chunk.size / format.block_align, format.block_align, format.channels,
                                format.encoding(), decoded.samples, listener);
        !read) {
      return std::unexpected(read.error());
    }
  }
  return decoded;
}

DecodeOutcome read_aiff(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  auto file = open_file(path);
  if (!file) return std::unexpected(file.error());
  auto layout = pcm::read_aiff_layout(*file, file_size, kAiffDecodeTexts);
  if (!layout) return std::unexpected(decode_error_from(layout.error()));
  DecodedAudio decoded;
  decoded.path = path;
  decoded.sample_rate = layout->sample_rate;
  decoded.channels = layout->channels;
  const std::uint64_t frames = layout->frames_to_read();
  if (auto reserved = reserve_samples(decoded.samples, frames * layout->channels); !reserved) {
    return std::unexpected(reserved.error());
  }
  if (listener) listener->begin(decoded.sample_rate, decoded.channels);
  file->seek(layout->data_start);
  if (auto read = read_frames(*file, frames, layout->frame_bytes(), layout->channels, layout->encoding(),
                              decoded.samples, listener);
      !read) {
    return std::unexpected(read.error());
  }
  return decoded;
}

class CollectingHandler final : public FlacBlockHandler {
 public:
  CollectingHandler(DecodedAudio& out, std::uint64_t file_size, DecodeListener* listener)
      : out_(out), file_size_(file_size), listener_(listener) {}

  bool on_stream_info(const FlacStreamInfo& info) override {
    const auto channels = static_cast<std::uint16_t>(std::min<std::uint32_t>(info.channels, 65535));
    const auto bits = static_cast<std::uint16_t>(std::min<std::uint32_t>(info.bits_per_sample, 65535));
    const std::uint64_t block = static_cast<std::uint64_t>(channels) * std::max(bits / 8, 1);
    if (info.sample_rate == 0 || channels == 0 || bits == 0 || block == 0) {
      return fail(AudioDecodeError::corrupted("Audio header contains zero audio parameters."));
    }
    if (channels > 8) {
      return fail(AudioDecodeError::unsupported_data(
          fmt::format("Channel count {} is not supported in this stage.", channels)));
    }
    if (bits > 32) {
      return fail(AudioDecodeError::unsupported_data(
          fmt::format("Bit depth {} is not supported for signed integer scaling.", bits)));
    }
    out_.sample_rate = info.sample_rate;
    out_.channels = channels;
    scale_ = 1.0 / static_cast<double>(std::uint64_t{1} << (bits - 1));
    // The stated length is taken as the room to reserve only when the file's bytes can hold that many
    // samples; a stream that then ends short of it is refused by the reader, and one with more grows.
    if (info.total_frames && *info.total_frames <= file_size_ * kFlacSamplesPerByte / channels) {
      stated_samples_ = *info.total_frames * channels;
    }
    if (listener_) listener_->begin(out_.sample_rate, out_.channels);
    return true;
  }

  bool on_block(const std::int32_t* const* channel_samples, std::uint32_t channels,
                std::uint32_t frames) override {
    // The room is reserved once the first block has arrived (a stream that fails at its first block costs
    // nothing); without a stated length the buffer grows with the samples that arrive.
    try {
      if (kept_.empty() && stated_samples_ > 0) kept_.reserve_total(stated_samples_);
      block_.resize(static_cast<std::size_t>(frames) * channels);
      float* out = block_.data();
      for (std::uint32_t i = 0; i < frames; ++i) {
        for (std::uint32_t c = 0; c < channels; ++c) {
          *out++ =
              static_cast<float>(std::clamp(static_cast<double>(channel_samples[c][i]) * scale_, -1.0, 1.0));
        }
      }
      kept_.append(block_);
    } catch (const std::bad_alloc&) {
      return fail(AudioDecodeError::unsupported_data(kDecodeTooLarge));
    }
    if (listener_) listener_->samples(block_);
    return true;
  }

  // The samples in one buffer, once the decode has ended.
  std::vector<float> take_samples() { return std::move(kept_).take(); }

  bool fail(AudioDecodeError error) {
    error_ = std::move(error);
    return false;
  }
  const std::optional<AudioDecodeError>& error() const { return error_; }

 private:
  // At most this many samples per byte of file are believed of a stated length: far more than any real
  // stream holds (16-bit stereo compresses to about a sample per byte, near-silence to a few dozen), far less
  // than a made-up length can claim.
  static constexpr std::uint64_t kFlacSamplesPerByte = 64;

  DecodedAudio& out_;
  std::uint64_t file_size_;
  DecodeListener* listener_;
  double scale_ = 1.0;
  std::uint64_t stated_samples_ = 0;
  std::vector<float> block_;
  KeptSamples kept_;
  std::optional<AudioDecodeError> error_;
};

DecodeOutcome decode_flac(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  DecodedAudio decoded;
  decoded.path = path;
  CollectingHandler handler(decoded, file_size, listener);
  const FlacReadOutcome outcome = read_flac_file(path, handler);
  if (outcome.end == FlacReadEnd::DecoderError) {
    return std::unexpected(AudioDecodeError::corrupted(outcome.decoder_error));
  }
  if (outcome.end == FlacReadEnd::StoppedByHandler) {
    return std::unexpected(handler.error().value_or(AudioDecodeError::corrupted("FLAC decode was stopped.")));
  }
  decoded.samples = handler.take_samples();
  // Blocks of another channel count than the stream's can leave a partial frame: refused, as the analysis
  // refuses it, rather than handed on as audio that ends inside a frame.
  if (decoded.channels != 0 && decoded.samples.size() % decoded.channels != 0) {
    return std::unexpected(AudioDecodeError::corrupted(kFlacUnalignedSamples));
  }
  return decoded;
}

DecodeOutcome decode_mp3(const std::string& path, DecodeListener* listener) {
  // The streaming form of the MP3 loop, with no cancel flag; its progress (the share of the file consumed)
  // only tells the projection of the sample count.
  KeptSamples kept;
  SampleCountProjection projection;
  ProgressTarget consumed;
  consumed.sink = [&](std::string_view, const JobProgressPayload& payload) {
    projection.consumed(payload.progress);
  };
  std::expected<Mp3StreamFacts, Mp3DecodeError> decoded;
  try {
    decoded = stream_mp3_decoder(path, CancelFlag{}, consumed,
                                 [&](std::span<const float> samples, const Mp3StreamFacts& stream) {
                                   if (kept.empty()) {
                                     if (listener) listener->begin(stream.sample_rate, stream.channels);
                                     projection.first_samples();
                                     kept.reserve_total(SampleCountProjection::kSamplesToProject);
                                   }
                                   if (samples.size() > kept.capacity() - kept.size()) {
                                     kept.reserve_total(projection.project(kept.size()));
                                   }
                                   kept.append(samples);
                                   if (listener) listener->samples(samples);
                                 });
  } catch (const std::bad_alloc&) {
    decoded = std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Unsupported, kMp3TooLarge});
  }
  if (!decoded) {
    const Mp3DecodeError& error = decoded.error();
    switch (error.kind) {
      case Mp3DecodeErrorKind::Corrupted:
        return std::unexpected(AudioDecodeError::corrupted(error.message));
      case Mp3DecodeErrorKind::Unsupported:
        return std::unexpected(AudioDecodeError::unsupported_data(error.message));
      case Mp3DecodeErrorKind::Io:
        return std::unexpected(AudioDecodeError::io(error.message));
      case Mp3DecodeErrorKind::Cancelled:
        return std::unexpected(AudioDecodeError::corrupted("MP3 decode was cancelled."));
    }
  }
  DecodedAudio out;
  out.path = pcm::lossy_text(path);
  out.samples = std::move(kept).take();
  out.sample_rate = decoded->sample_rate;
  out.channels = decoded->channels;
  return out;
}

}  // namespace

namespace {

std::expected<DecodedAudio, AudioDecodeError> decode_with(const std::string& path_argument,
                                                          DecodeListener* listener) {
  const std::string text = pcm::lossy_text(path_argument);
  auto located = locate_audio_file<AudioFileRoad::decode>(text);
  if (!located) return std::unexpected(located.error());
  const std::string& path = located->path;
  const std::uint64_t size = located->length;
  const AudioFormat* format = &located->format;

  try {
    switch (*format) {
      case AudioFormat::Wav:
        return read_wav(path, size, listener);
      case AudioFormat::Aiff:
        return read_aiff(path, size, listener);
      case AudioFormat::Flac:
        return decode_flac(path, size, listener);
      case AudioFormat::Mp3:
        return decode_mp3(path, listener);
    }
  } catch (const std::bad_alloc&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  }
  return std::unexpected(AudioDecodeError::unsupported_extension({}));
}

}  // namespace

std::expected<DecodedAudio, AudioDecodeError> decode_audio_file(const std::string& path) {
  return decode_with(path, nullptr);
}

std::expected<DecodedAudio, AudioDecodeError> decode_audio_file_to(const std::string& path,
                                                                   DecodeListener& listener) {
  return decode_with(path, &listener);
}

}  // namespace sonvira::audio
