// Fuzzes the MP3 decoding loop on a file: the input as an .mp3 through the header probe, the streaming
// analysis and the whole-file decoder (see audio_checks.h). All three run the one loop to the same end, so
// the probe describes exactly the files the decoder takes, with the same frames.

#include "audio_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A frame can be a few dozen bytes for 1152 samples: 16 KiB is a few seconds of audio at most.
  if (size > 16 * 1024) return 0;
  const std::string path = sonvira::fuzz::write_input_file(data, size, "mp3");
  const auto [probed, decoded] =
      sonvira::fuzz::check_audio_file(path, sonvira::fuzz::stage_threads_for(size));
  sonvira::fuzz::check(probed.has_value() == decoded.has_value());
  if (decoded) {
    sonvira::fuzz::check(probed->sampleFrames == decoded->samples.size() / decoded->channels);
  }
  return 0;
}
