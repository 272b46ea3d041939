#pragma once

// Decoding an MP3 stream ahead of its reader on a few threads. The file is cut into stretches of bytes;
// thread t of n decodes stretches t, t + n, t + 2n and so on, each with a decoder of its own that starts a
// little before the stretch (a few frames, more than the bit reservoir reaches back) and keeps the frames
// that start inside it, plus the first frames after it. The calling thread checks and hands on the frames
// in stream order.
//
// The first stretch runs from the file's first byte to one stretch past where the audio starts (past the
// tags in front), and its decoder is the stream's own first decoder; the others are cut from there on, so
// no decoder but the first meets a tag in front. Elsewhere a long run of bytes without frames (junk, a tag
// inside or at the end) is searched through once, by the decoder of the stretch before it, which looks for
// the frames after its end however far they are: a stretch inside the run stops one warm-up past its own
// end when it has found no frame of its own, and one that the frames handed on already show to be empty is
// not decoded at all. Every decoder reads the cancel flag before each of its calls, so a cancel ends the
// read at once wherever the decoders are.
//
// A decoder that starts anywhere gives, after two frames, the very samples of a decoder that started at the
// stream's beginning. Each seam is checked all the same: the frames a stretch's decoder gives past its end
// must equal, in place, format and every sample, the first frames of the next stretch, else (and wherever a
// stretch's decoder cannot start) one decoder on the calling thread reads on from the stream's beginning,
// passing over the frames already handed on. So what one decoder would give, including every error and
// where it comes, is what the reader gives.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>

#include "audio/jobs/jobs.h"
#include "audio/mp3/decode.h"

namespace sonvira::audio::mp3 {

struct AheadPlan {
  unsigned threads = 2;
  std::size_t stretch_bytes = 0;
  std::size_t warm_up_bytes = 0;  // at most a stretch
  std::uint64_t length = 0;       // the file's, at least two stretches past `audio_start`
  std::uint64_t audio_start = 0;  // where stretches are cut from
  Mp3FeedObserver fed = {};       // told of every piece handed to a decoder
};

// Takes each checked frame's samples (as the decoder gives them) with the stream's facts so far.
using AheadSink = std::function<std::expected<void, Mp3DecodeError>(std::span<const float> samples,
                                                                    const Mp3StreamFacts& facts)>;
// One decoder from the stream's beginning that passes over the first `skip` frames and hands on the rest.
using ReadOn = std::function<std::expected<Mp3StreamFacts, Mp3DecodeError>(std::uint64_t skip)>;

// The whole read, as the one-decoder loop does it: the cancel flag before every frame handed on, progress by
// the frames' places in the file, the checks of every frame, no frames or a stream ending well short of its
// Info/Xing header as errors.
std::expected<Mp3StreamFacts, Mp3DecodeError> decode_ahead(const std::string& path, const AheadPlan& plan,
                                                           const CancelFlag& cancel,
                                                           const ProgressTarget& progress,
                                                           const AheadSink& sink, const ReadOn& read_on);

}  // namespace sonvira::audio::mp3
