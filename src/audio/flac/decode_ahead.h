#pragma once

// Decoding a FLAC stream ahead of its reader on a few threads. The stream's fixed-size blocks are cut into
// stretches of whole blocks; thread t of n decodes stretches t, t + n, t + 2n and so on, each after a seek to
// its first sample, into a few stretch buffers of signed 32-bit samples, and the calling thread hands the
// blocks to the handler in stream order. Blocks of a FLAC stream are independent of one another, so every
// block is the one a single decoder would give.
//
// What a single decoder would meet, the reader meets at the same block: the first decoder error of a
// stretch (after the blocks before it), the handler's stop, the stream's end. A stretch that cannot be
// decoded as a single decoder would (its seek fails, lands elsewhere or meets an error on its way) hands the
// rest of the stream to one decoder on the calling thread, from the first block not yet given, so damaged
// and cut-off files read exactly as they do on one thread.

#include <cstdint>
#include <string>

#include "audio/flac/stream.h"

namespace sonvira::audio::flac {

struct AheadPlan {
  unsigned threads = 2;
  std::uint64_t stretch_frames = 0;   // a whole number of blocks
  std::uint64_t declared_frames = 0;  // the stream information's total, more than one stretch
  FlacStreamInfo info{};              // every frame must hold its layout
};

// The rest of the read once the stream information has gone to the handler: the blocks, then the outcome
// `read_flac_file` gives.
FlacReadOutcome decode_ahead(const std::string& path, const AheadPlan& plan, FlacBlockHandler& handler);

}  // namespace sonvira::audio::flac
