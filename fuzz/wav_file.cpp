// Fuzzes the WAV readers: the input as a .wav file through the header probe, the streaming analysis and the
// whole-file decoder (see audio_checks.h). Sample data is bounded by the file, so inputs up to 64 KiB
// decode quickly.

#include "audio_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  sonvira::fuzz::check_audio_file(sonvira::fuzz::write_input_file(data, size, "wav"),
                                  sonvira::fuzz::stage_threads_for(size));
  return 0;
}
