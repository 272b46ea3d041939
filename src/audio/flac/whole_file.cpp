#include "audio/flac/whole_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "audio/flac/stream.h"

namespace sonvira::audio::flac {
namespace {

class CollectingHandler final : public FlacBlockHandler {
 public:
  CollectingHandler(DecodedAudio& out, std::uint64_t file_size, DecodeListener* listener)
      : out_(out), file_size_(file_size), listener_(listener), kept_(listener) {}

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

}  // namespace

DecodeOutcome decode_flac_file(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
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

}  // namespace sonvira::audio::flac
