// Fuzzes the MP3 frame adapter over mpg123 in memory: fed the input from its start, every call consumes no
// more than it is given, the loop always ends, and a decoded frame's samples fit the output buffer or are
// reported as too many.

#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/mp3/frame_decoder.h"
#include "input_file.h"

using sonvira::audio::Mp3FrameDecoder;
using sonvira::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoder = Mp3FrameDecoder::create();
  check(decoder.has_value());
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  std::size_t offset = 0;
  std::size_t idle_calls = 0;
  while (true) {
    const auto step = decoder->decode(bytes.subspan(offset));
    check(step.consumed <= size - offset);
    if (step.frame) {
      check(decoder->output().size() <= Mp3FrameDecoder::kOutputSamples);
      check(decoder->output().size() ==
            std::min(decoder->reported_samples(), Mp3FrameDecoder::kOutputSamples));
      if (step.frame->channels != 0)
        check(step.frame->samples_per_channel * step.frame->channels <= decoder->reported_samples());
    }
    if (step.consumed == 0) {
      if (!step.frame) break;
      // Frames buffered inside the library come out without input; they are finite.
      check(++idle_calls < 1 << 16);
      continue;
    }
    idle_calls = 0;
    offset += step.consumed;
  }
  return 0;
}
