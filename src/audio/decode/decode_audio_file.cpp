#include "audio/decode/decode_audio_file.h"

#include <sys/stat.h>

#include <fmt/format.h>
#include <algorithm>
#include <cerrno>
#include <new>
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

// Samples of a decode whose length is known only at its end, gathered in pieces that are never moved: a
// growing single buffer would copy everything at each growth and, while it copies, hold the old and the new
// buffer at once (about three times the samples at the peak). Pieces grow from 4 MiB to 64 MiB; from 32 MiB
// on the allocator maps each one on its own, so a freed piece goes straight back to the system.
class SamplePieces {
 public:
  void append(const float* samples, std::size_t count) {
    while (count > 0) {
      if (pieces_.empty() || pieces_.back().size() == pieces_.back().capacity()) {
        const std::size_t length =
            pieces_.empty() ? kFirstPiece : std::min(kLargestPiece, 2 * pieces_.back().size());
        pieces_.emplace_back().reserve(length);
      }
      std::vector<float>& piece = pieces_.back();
      const std::size_t take = std::min(count, piece.capacity() - piece.size());
      piece.insert(piece.end(), samples, samples + take);
      samples += take;
      count -= take;
      size_ += take;
    }
  }

  // Everything in one buffer. Each piece is freed as soon as it has been copied, so the peak is the samples
  // and one piece.
  bool empty() const { return size_ == 0; }

  std::vector<float> take() && {
    if (pieces_.size() == 1) {
      // A short file fills only part of its one piece: give the rest back.
      std::vector<float>& only = pieces_.front();
      if (only.capacity() - only.size() > only.size() / 8) only.shrink_to_fit();
      return std::move(only);
    }
    std::vector<float> all;
    all.reserve(size_);
    for (std::vector<float>& piece : pieces_) {
      all.insert(all.end(), piece.begin(), piece.end());
      std::vector<float>().swap(piece);
    }
    return all;
  }

 private:
  static constexpr std::size_t kFirstPiece = std::size_t{1} << 20;
  static constexpr std::size_t kLargestPiece = std::size_t{1} << 24;
  std::vector<std::vector<float>> pieces_;
  std::size_t size_ = 0;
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
  CollectingHandler(DecodedAudio& out, DecodeListener* listener) : out_(out), listener_(listener) {}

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
    if (listener_) listener_->begin(out_.sample_rate, out_.channels);
    return true;
  }

  bool on_block(const std::int32_t* const* channel_samples, std::uint32_t channels,
                std::uint32_t frames) override {
    // The pieces grow with the samples that arrive; nothing is reserved from the stated length.
    try {
      block_.resize(static_cast<std::size_t>(frames) * channels);
      float* out = block_.data();
      for (std::uint32_t i = 0; i < frames; ++i) {
        for (std::uint32_t c = 0; c < channels; ++c) {
          *out++ =
              static_cast<float>(std::clamp(static_cast<double>(channel_samples[c][i]) * scale_, -1.0, 1.0));
        }
      }
      pieces_.append(block_.data(), block_.size());
    } catch (const std::bad_alloc&) {
      return fail(AudioDecodeError::unsupported_data(kDecodeTooLarge));
    }
    if (listener_) listener_->samples(block_);
    return true;
  }

  // The samples in one buffer, once the decode has ended.
  std::vector<float> take_samples() { return std::move(pieces_).take(); }

  bool fail(AudioDecodeError error) {
    error_ = std::move(error);
    return false;
  }
  const std::optional<AudioDecodeError>& error() const { return error_; }

 private:
  DecodedAudio& out_;
  DecodeListener* listener_;
  double scale_ = 1.0;
  std::vector<float> block_;
  SamplePieces pieces_;
  std::optional<AudioDecodeError> error_;
};

DecodeOutcome decode_flac(const std::string& path, DecodeListener* listener) {
  DecodedAudio decoded;
  decoded.path = path;
  CollectingHandler handler(decoded, listener);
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
  // The streaming form of the MP3 loop, with no cancel flag and no progress, collecting into pieces.
  SamplePieces pieces;
  std::expected<Mp3StreamFacts, Mp3DecodeError> decoded;
  try {
    decoded = stream_mp3_decoder(path, CancelFlag{}, ProgressTarget{},
                                 [&](std::span<const float> samples, const Mp3StreamFacts& stream) {
                                   if (listener && pieces.empty())
                                     listener->begin(stream.sample_rate, stream.channels);
                                   pieces.append(samples.data(), samples.size());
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
  out.samples = std::move(pieces).take();
  out.sample_rate = decoded->sample_rate;
  out.channels = decoded->channels;
  return out;
}

}  // namespace

namespace {

std::expected<DecodedAudio, AudioDecodeError> decode_with(std::string path_argument,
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
        return decode_flac(path, listener);
      case AudioFormat::Mp3:
        return decode_mp3(path, listener);
    }
  } catch (const std::bad_alloc&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  }
  return std::unexpected(AudioDecodeError::unsupported_extension({}));
}

}  // namespace

std::expected<DecodedAudio, AudioDecodeError> decode_audio_file(std::string path) {
  return decode_with(std::move(path), nullptr);
}

std::expected<DecodedAudio, AudioDecodeError> decode_audio_file_to(std::string path,
                                                                   DecodeListener& listener) {
  return decode_with(std::move(path), &listener);
}

}  // namespace sonvira::audio
