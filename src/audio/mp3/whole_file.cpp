#include "audio/mp3/whole_file.h"

#include <algorithm>
#include <span>

#include "audio/mp3/decode.h"
#include "audio/pcm/chunks.h"

namespace sonvira::audio::mp3 {
namespace {

// The most samples that a byte of MP3 gives: 2304 (1152 for each of two channels) from the 48 bytes of the
// smallest frame, an 8 kbit/s MPEG-2 Layer II frame at 24 kHz. A free-format stream of smaller frames only
// makes the buffer grow as its samples come.
constexpr std::uint64_t kMp3SamplesPerByte = 48;

}  // namespace

DecodeOutcome decode_mp3_file(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  // The streaming form of the MP3 loop, with no cancel flag; its progress (the share of the file consumed)
  // only tells the projection of the sample count. The first room is what the projection needs, or what
  // the file can hold when that is less.
  constexpr std::uint64_t kProjected = SampleCountProjection::kSamplesToProject;
  const std::uint64_t first_room = std::min(kProjected, std::min(file_size, kProjected) * kMp3SamplesPerByte);
  KeptSamples kept(listener);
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
                                     kept.reserve_total(first_room);
                                   }
                                   if (samples.size() > kept.capacity() - kept.size()) {
                                     kept.reserve_total(projection.project(kept.size()));
                                   }
                                   kept.append(samples);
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

}  // namespace sonvira::audio::mp3
