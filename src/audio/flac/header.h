#pragma once

// The FLAC header as the header probe reads it and every FLAC road checks it first: the "fLaC" marker (past
// any ID3v2 tags in front), the metadata blocks' headers up to STREAMINFO, and STREAMINFO's layout. A file
// that is no FLAC at all is refused here in the same words on every road, before libFLAC searches it for a
// frame.

#include <cstdint>
#include <expected>

#include "audio/pcm/file_reader.h"

namespace sonvira::audio::flac {

struct FlacHeader {
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  std::uint16_t bits_per_sample = 0;
  std::uint64_t total_frames = 0;  // 0: not stated
};

// Reads from the start of `file`, whose length is `length`. Failures: Corrupted with the header's reason
// ("FLAC file is too short.", "Expected FLAC stream marker.", "FLAC STREAMINFO block was not found.", "FLAC
// metadata block size overflow.", "FLAC metadata block extends beyond file size.", "FLAC STREAMINFO block
// has invalid length.", "FLAC STREAMINFO sample rate is zero.", "Unexpected end of file."), or Io.
std::expected<FlacHeader, pcm::PcmError> read_flac_header(pcm::FileReader& file, std::uint64_t length);

}  // namespace sonvira::audio::flac
