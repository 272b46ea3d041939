#pragma once

// The MP3 decoding loop: reads a file, feeds the frame decoder, checks every decoded frame and hands its
// samples on. Three forms share the one loop: the plain whole-file form (decoding, probing), the analysis
// form with cancel flag and progress, and a counting form that keeps no samples (the header probe).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/jobs/jobs.h"

namespace sonvira::audio {

struct DecodedMp3 {
  std::string path;                      // the path as text
  std::vector<float> samples;            // interleaved, each clamped to [-1, 1]
  std::optional<std::uint32_t> bitrate;  // the first non-zero frame bitrate, kbit/s
  std::uint32_t sample_rate = 0;         // of the first decoded frame
  std::uint16_t channels = 0;            // of the first decoded frame
};

// What the counting form tells of a file: the same facts as DecodedMp3 with a sample count instead of the
// samples.
struct Mp3StreamFacts {
  std::uint64_t sample_count = 0;
  std::optional<std::uint32_t> bitrate;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
};

enum class Mp3DecodeErrorKind : std::uint8_t {
  Cancelled,
  Corrupted,
  Unsupported,
  Io,
};

struct Mp3DecodeError {
  Mp3DecodeErrorKind kind = Mp3DecodeErrorKind::Corrupted;
  std::string message;  // the reason, or the system's text for Io; empty for Cancelled

  bool operator==(const Mp3DecodeError&) const = default;
};

// Reasons of the loop, as they follow "Audio file is corrupted: " / "Unsupported audio data: ".
inline constexpr const char* kMp3EmptyFile = "MP3 file is empty.";
inline constexpr const char* kMp3ZeroParameters = "MP3 frame contains zero audio parameters.";
inline constexpr const char* kMp3FormatChange =
    "MP3 files with sample-rate or channel-count changes are not supported.";
inline constexpr const char* kMp3SampleCountOverflow = "MP3 decoded sample count overflow.";
inline constexpr const char* kMp3InvalidSampleCount = "MP3 decoder returned an invalid sample count.";
inline constexpr const char* kMp3NoFrames = "No decodable MP3 frames were found.";
// A stream that ends well short of the frame count its Info/Xing header declares, worded as the WAV and
// AIFF readers word a file that ends early.
inline constexpr const char* kMp3EndedEarly = "Unexpected end of file.";
inline constexpr const char* kMp3TooLarge = "MP3 file is too large to decode in memory.";
// The I/O failure of a path that holds no regular file when it is opened.
inline constexpr const char* kMp3NotRegular = "the path is not a regular file";

// Decodes the whole file into memory. A stream whose Info/Xing header declares its frame count and that
// ends well short of it (more than a few frames, or a thousandth) is Corrupted "Unexpected end of file.".
std::expected<DecodedMp3, Mp3DecodeError> drive_mp3_decoder(const std::string& path);

// The same for an analysis: checks the cancel flag before every decoder call and emits "analysis-progress"
// from 0 to 0.75 (after every call that consumed bytes: offset / length x 0.75), then 0.75.
std::expected<DecodedMp3, Mp3DecodeError> drive_mp3_decoder_with_progress(const std::string& path,
                                                                          const CancelFlag& cancel,
                                                                          const ProgressTarget& progress);

// Receives each checked frame's samples (interleaved; clamped unless the read asks for the decoded values)
// with the stream's facts so far (the format is that of the first frame).
using Mp3FrameCallback = std::function<void(std::span<const float> samples, const Mp3StreamFacts& facts)>;

// What the frames handed on hold: the decoded values clamped to full scale (what playback and the spectrum
// take), or the values as decoded, overshoot past full scale and not-a-number included (the analysis: its
// meter clamps for every measure but the true peak, which must see the overs lossy encoding adds).
enum class Mp3SampleValues : std::uint8_t { Clamped, AsDecoded };

// Sees every piece of the file handed to a frame decoder: where in the file it starts and how many bytes it
// holds. It is called on the decoding threads, from several at once when the stream is decoded ahead, so it
// must be safe to call so. A way to tell what the decoders read.
using Mp3FeedObserver = std::function<void(std::uint64_t offset, std::size_t bytes)>;

struct Mp3ReadOptions {
  // Threads decoding ahead of the callback: with two or more, a file of at least two stretches is cut into
  // stretches of bytes that the threads decode side by side, each taking every n-th stretch, and the
  // callback gets the frames in order. 0 or 1: every frame is decoded on the calling thread.
  unsigned decoder_threads = 0;
  std::size_t stretch_bytes = std::size_t{32} * 1024;
  // Where a stretch's decoder starts before the stretch: more than the bit reservoir reaches back, and
  // two frames of the largest size.
  std::size_t warm_up_bytes = std::size_t{4} * 1024;
  Mp3SampleValues values = Mp3SampleValues::Clamped;
  Mp3FeedObserver fed = {};  // none: nothing is told
};

// How many threads decode an MP3 file ahead of an analysis with `worker_threads` stage threads: two from
// five stage threads on, else none.
unsigned mp3_decoder_threads_for(unsigned worker_threads);

// The analysis form that keeps no samples: every checked frame goes to `on_frame` as soon as it is decoded.
// The cancel flag is read before every decoder call; progress runs from 0 (after the empty-file check) by the
// bytes consumed, offset / length, up to 1. Decoding ahead changes none of this: the frames, the errors and
// where they come are those of one decoder, the cancel flag is read before every frame handed on and before
// every decoder call of every thread, and progress follows the frames' places in the file. The stretches are
// cut from where the audio starts, past the ID3v2 tags in front (audio/mp3/audio_start.h).
std::expected<Mp3StreamFacts, Mp3DecodeError> stream_mp3_decoder(const std::string& path,
                                                                 const CancelFlag& cancel,
                                                                 const ProgressTarget& progress,
                                                                 const Mp3FrameCallback& on_frame,
                                                                 const Mp3ReadOptions& read = {});

// Decodes the whole file but only counts its samples, so a long file is described without holding its audio.
// The stream is read to the same end and refused alike as by the other forms: a stream that ends well short
// of its declared frame count is Corrupted "Unexpected end of file.".
std::expected<Mp3StreamFacts, Mp3DecodeError> scan_mp3_stream(const std::string& path);

}  // namespace sonvira::audio
