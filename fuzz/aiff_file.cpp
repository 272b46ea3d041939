// Fuzzes the AIFF and AIFC readers: the input as an .aiff file through the header probe, the streaming
// analysis and the whole-file decoder (see audio_checks.h).

#include "audio_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  sonvira::fuzz::check_audio_file(sonvira::fuzz::write_input_file(data, size, "aiff"),
                                  sonvira::fuzz::stage_threads_for(size));
  return 0;
}
